/*
 * Converts the community's service records to and from JSON and validates sign-in credentials.
 * Each fromJson reads its fields through a strict reader and leaves checking for failure to the
 * caller. Where a record has both directions, toJson writes the names fromJson reads, with times
 * as epoch milliseconds and absent optional fields left out. Enum types map to fixed wire strings
 * and back, and unknown strings map to no value.
 */
#include "community/service/community_records.h"

#include "community/service/community_json.h"
#include "platform/grapheme_text.h"

#include <QRegularExpression>

CommunityAccount CommunityAccount::fromJson(StrictJsonReader& r) {
    CommunityAccount a;
    a.id = r.string("id");
    a.nickname = r.string("nickname");
    a.pointsBalance = r.integer("pointsBalance");
    a.pointsEarnedTotal = r.integer("pointsEarnedTotal");
    a.leaderboardVisible = r.flag("leaderboardVisible");
    return a;
}

// The keys match fromJson, so an account written here reads back through it.
QJsonObject CommunityAccount::toJson() const {
    return {{"id", id},
            {"nickname", nickname},
            {"pointsBalance", pointsBalance},
            {"pointsEarnedTotal", pointsEarnedTotal},
            {"leaderboardVisible", leaderboardVisible}};
}

PokerPointsStatus PokerPointsStatus::fromJson(StrictJsonReader& r) {
    PokerPointsStatus s;
    s.pointsBalance = r.integer("pointsBalance");
    s.dailyWon = r.integer("dailyWon");
    s.dailyLimit = r.integer("dailyLimit");
    s.dailyRemaining = r.integer("dailyRemaining");
    s.dayKey = r.string("dayKey");
    s.resetsAt = r.time("resetsAt");
    return s;
}

QJsonObject PokerPointsStatus::toJson() const {
    return {{"pointsBalance", pointsBalance}, {"dailyWon", dailyWon},
            {"dailyLimit", dailyLimit},       {"dailyRemaining", dailyRemaining},
            {"dayKey", dayKey},               {"resetsAt", CommunityJson::time(resetsAt)}};
}

// Rebuilds the allowance after settlement from the receipt's own fields, in PokerPointsStatus
// field order.
PokerPointsStatus PokerSettlementReceipt::status() const {
    return {pointsBalance, dailyWon, dailyLimit, dailyRemaining, dayKey, resetsAt};
}

PokerSettlementReceipt PokerSettlementReceipt::fromJson(StrictJsonReader& r) {
    PokerSettlementReceipt s;
    s.handId = r.string("handId");
    s.requestedDelta = r.integer("requestedDelta");
    s.appliedDelta = r.integer("appliedDelta");
    // The rest are the fields of the allowance after settlement.
    const PokerPointsStatus after = PokerPointsStatus::fromJson(r);
    s.pointsBalance = after.pointsBalance;
    s.dailyWon = after.dailyWon;
    s.dailyLimit = after.dailyLimit;
    s.dailyRemaining = after.dailyRemaining;
    s.dayKey = after.dayKey;
    s.resetsAt = after.resetsAt;
    return s;
}

QJsonObject PokerSettlementReceipt::toJson() const {
    // Starts from the allowance object so the receipt is written flat, mirroring fromJson.
    QJsonObject o = status().toJson();
    o.insert("handId", handId);
    o.insert("requestedDelta", requestedDelta);
    o.insert("appliedDelta", appliedDelta);
    return o;
}

CommunityLeaderboardEntry CommunityLeaderboardEntry::fromJson(StrictJsonReader& r) {
    CommunityLeaderboardEntry e;
    e.rank = r.integer("rank");
    e.publicId = r.string("publicId");
    e.nickname = r.string("nickname");
    e.pointsBalance = r.integer("pointsBalance");
    e.isCurrentUser = r.flag("isCurrentUser");
    return e;
}

QJsonObject CommunityLeaderboardEntry::toJson() const {
    return {{"rank", rank},
            {"publicId", publicId},
            {"nickname", nickname},
            {"pointsBalance", pointsBalance},
            {"isCurrentUser", isCurrentUser}};
}

// Only these two kinds count as received gifts; any other kind, including an unknown one, does
// not.
bool CommunityLedgerEntry::isReceivedGift() const {
    return kind == QLatin1String("gift_points_received") || kind == QLatin1String("gift_card_received");
}

CommunityLedgerEntry CommunityLedgerEntry::fromJson(StrictJsonReader& r) {
    CommunityLedgerEntry e;
    e.id = r.string("id");
    e.kind = r.string("kind");
    e.amount = r.integer("amount");
    e.balanceAfter = r.integer("balanceAfter");
    e.createdAt = r.time("createdAt");
    e.peerNickname = r.optionalString("peerNickname");
    e.cardId = r.optionalInteger("cardId");
    return e;
}

QJsonObject CommunityLedgerEntry::toJson() const {
    QJsonObject o{{"id", id},
                  {"kind", kind},
                  {"amount", amount},
                  {"balanceAfter", balanceAfter},
                  {"createdAt", CommunityJson::time(createdAt)}};
    if (peerNickname) o.insert("peerNickname", *peerNickname);
    if (cardId) o.insert("cardId", *cardId);
    return o;
}

// Any value other than card maps to points.
QString rawValue(CommunityGiftType type) {
    return type == CommunityGiftType::card ? QStringLiteral("card") : QStringLiteral("points");
}

// Looks up by comparing against every known type's wire string, so the two mappings cannot
// disagree; unknown text gives nullopt.
std::optional<CommunityGiftType> communityGiftTypeFromRawValue(const QString& raw) {
    for (CommunityGiftType type : allCommunityGiftTypes)
        if (rawValue(type) == raw) return type;
    return std::nullopt;
}

CommunityGiftReceipt CommunityGiftReceipt::fromJson(StrictJsonReader& r) {
    CommunityGiftReceipt g;
    g.id = r.string("id");
    const QString type = r.string("giftType");
    // An unrecognised giftType fails the reader unless it has already failed; giftType then keeps
    // its default value.
    if (const auto known = communityGiftTypeFromRawValue(type))
        g.giftType = *known;
    else if (!r.failed())
        r.fail(QStringLiteral("giftType"), QStringLiteral("is neither \"points\" nor \"card\""));
    g.recipientNickname = r.string("recipientNickname");
    g.pointsAmount = r.optionalInteger("pointsAmount");
    g.cardId = r.optionalInteger("cardId");
    g.pointsBalance = r.integer("pointsBalance");
    g.senderCopies = r.optionalInteger("senderCopies");
    g.recipientRewardGranted = r.flag("recipientRewardGranted");
    g.createdAt = r.time("createdAt");
    return g;
}

QJsonObject CommunityGiftReceipt::toJson() const {
    QJsonObject o{{"id", id},
                  {"giftType", rawValue(giftType)},
                  {"recipientNickname", recipientNickname},
                  {"pointsBalance", pointsBalance},
                  {"recipientRewardGranted", recipientRewardGranted},
                  {"createdAt", CommunityJson::time(createdAt)}};
    // Optional fields are written only when present, so a round trip keeps absent fields absent.
    if (pointsAmount) o.insert("pointsAmount", *pointsAmount);
    if (cardId) o.insert("cardId", *cardId);
    if (senderCopies) o.insert("senderCopies", *senderCopies);
    return o;
}

QString CommunityMessage::displayName() const {
    // A missing, empty or whitespace-only nickname shows the anonymous label; otherwise the
    // trimmed nickname shows, e.g. "  ab " as "ab".
    const QString trimmed = nickname.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QStringLiteral("匿名用户 / Anonymous") : trimmed;
}

CommunityMessage CommunityMessage::fromJson(StrictJsonReader& r) {
    CommunityMessage m;
    m.id = r.string("id");
    m.roomId = r.string("roomId");
    m.nickname = r.optionalString("nickname");
    m.text = r.string("text");
    m.createdAt = r.time("createdAt");
    m.expiresAt = r.time("expiresAt");
    m.authorKey = r.string("authorKey");
    return m;
}

QJsonObject CommunityMessage::toJson() const {
    QJsonObject o{{"id", id},
                  {"roomId", roomId},
                  {"text", text},
                  {"createdAt", CommunityJson::time(createdAt)},
                  {"expiresAt", CommunityJson::time(expiresAt)},
                  {"authorKey", authorKey}};
    if (nickname) o.insert("nickname", *nickname);
    return o;
}

QString rawValue(CommunityReportReason reason) {
    switch (reason) {
    case CommunityReportReason::spam: return QStringLiteral("spam");
    case CommunityReportReason::harassment: return QStringLiteral("harassment");
    case CommunityReportReason::personalInformation: return QStringLiteral("personal_information");
    case CommunityReportReason::scam: return QStringLiteral("scam");
    case CommunityReportReason::other: return QStringLiteral("other");
    }
    // Reached only for a value outside the enumerators, and then gives an empty string.
    return {};
}

std::optional<CommunityReportReason> communityReportReasonFromRawValue(const QString& raw) {
    for (CommunityReportReason reason : allCommunityReportReasons)
        if (rawValue(reason) == raw) return reason;
    return std::nullopt;
}

QJsonObject CommunityPasswordCredential::toJson() const {
    return {{"username", username},
            {"password", password},
            {"installationId", installationId},
            {"platform", platform}};
}

// The trimmed name must start with an ASCII letter or digit and continue with 3 to 31 letters,
// digits, dots, underscores or hyphens, so 4 to 32 characters in all; e.g. "a.b_" passes and
// "_abc" fails.
bool isValidUsername(const QString& username) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{3,31}$"));
    return pattern.match(username.trimmed()).hasMatch();
}

bool isValidPassword(const QString& password) {
    // Length counts graphemes, so 8 to 128 is what a reader sees, and the password is not trimmed.
    // It also needs at least one ASCII letter and one ASCII digit, e.g. "abcdefg1" passes and
    // "abcdefgh" fails.
    const qsizetype length = graphemeCount(password);
    if (length < 8 || length > 128) return false;
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    return letter.match(password).hasMatch() && digit.match(password).hasMatch();
}
