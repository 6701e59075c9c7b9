// The page's rules and texts that need no widgets: sign-in checks and
// failure texts, the gift form's rules and the gift texts, the draft cap,
// avatar letters and elapsed times.

#include "community/page/community_gift_form.h"
#include "community/page/community_relative_time.h"
#include "community/page/community_sign_in_form.h"
#include "community/page/community_panel.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Wraps the service error in an operation error before asking the form for its text, so the table
// below can list bare service errors.
QString signInText(const CommunityServiceError& error) {
    return CommunitySignInForm::signInErrorMessage(CommunityOperationError(error));
}

// Each error kind maps to one fixed two-language text. Known server codes get their own texts, and
// both format codes share one. An unknown code such as account_frozen falls back to a text that
// quotes its status and code. Decoding, invalid-response and invalid-token errors share the
// generic failure text.
TEST(CommunitySignInTexts, EveryFailureHasItsText) {
    using E = CommunityServiceError;
    // The expected texts are held as UTF-8 bytes and turned into QStrings with fromUtf8 when
    // compared, so the Chinese halves compare character for character.
    const struct {
        CommunityServiceError error;
        const char* text;
    } cases[] = {
        {E::server(401, "invalid_login"), "账号或密码不正确 / Incorrect username or password"},
        {E::server(409, "username_unavailable"), "该账号已被使用 / Username is already in use"},
        {E::server(429, "login_temporarily_locked"), "尝试次数过多，请 15 分钟后重试 / Too many attempts; try again in 15 minutes"},
        {E::server(400, "invalid_username"), "账号或密码格式不符合要求 / Username or password does not meet the requirements"},
        {E::server(400, "invalid_password"), "账号或密码格式不符合要求 / Username or password does not meet the requirements"},
        {E::server(423, "account_frozen"), "服务拒绝登录（423: account_frozen）/ Sign-in rejected (423: account_frozen)"},
        // Codes compare exactly, case included.
        {E::server(401, "INVALID_LOGIN"), "服务拒绝登录（401: INVALID_LOGIN）/ Sign-in rejected (401: INVALID_LOGIN)"},
        {E::keychain(-25300), "无法保存登录会话，请检查密钥环访问权限 / Could not save the session to the keyring"},
        {E::transport("offline"), "无法连接账户服务，请检查网络 / Could not connect to the account service"},
        {E::requestTimedOut(), "登录请求超时，请检查网络后重试 / Sign-in timed out. Check your connection and try again"},
        {E::decoding("bad"), "登录失败，请稍后重试 / Could not sign in"},
        {E::invalidResponse(), "登录失败，请稍后重试 / Could not sign in"},
        {E::invalidToken(), "登录失败，请稍后重试 / Could not sign in"},
    };
    // Streaming c.text after the check names the failing row in the gtest output.
    for (const auto& c : cases) EXPECT_EQ(signInText(c.error), QString::fromUtf8(c.text)) << c.text;
    // A cancellation is not a service error, so it is built straight as an operation error and
    // checked outside the table; it too gets the generic text.
    EXPECT_EQ(CommunitySignInForm::signInErrorMessage(CommunityOperationError::cancellation()),
              QStringLiteral("登录失败，请稍后重试 / Could not sign in"));
}

TEST(CommunitySignInTexts, UsernameIsTrimmedAndLowerCased) {
    // Surrounding blanks and the trailing newline go and the letters are lower-cased, while the
    // inner dot stays. The view test checks that this same form reaches the login request.
    EXPECT_EQ(CommunitySignInForm::normalizedUsername(QStringLiteral(" Alice.Smith \n")), QStringLiteral("alice.smith"));
}

// Only an optional sign followed by digits, with nothing around them, is read. Anything else,
// including full-width digits, exponents, stray blanks, line breaks and a value past qint64 max,
// reads as 0. The form's check refuses 0, so bad text can never become a gift.
TEST(CommunityGiftForm, PointsTextReadsOnlyWholeSignedIntegers) {
    const struct {
        const char* text;
        qint64 value;
    } cases[] = {
        {"100", 100}, {"+100", 100}, {"-5", -5}, {"0", 0}, {"", 0}, {" 100", 0}, {"100 ", 0}, {"1e3", 0},
        {"+", 0}, {"-", 0}, {"12a", 0}, {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"9223372036854775808", 0}, {"１００", 0}, {"100\n", 0}, {"\n100", 0}, {"100\r\n", 0},
    };
    // Every row that does not parse expects 0, so a parse failure and a literal "0" look the same
    // to callers.
    for (const auto& c : cases) EXPECT_EQ(communityParsedGiftPoints(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(CommunityGiftForm, PointsMayReachTheBalanceAndTheGiftLimit) {
    CommunityGiftForm form;
    form.recipient = QStringLiteral("  bob ");
    // An account with a 500-point balance, as the checks below bear out.
    CommunityAccount account{QStringLiteral("a1"), QStringLiteral("alice"), 500, 500, true};
    // Only the points text changes between calls; the recipient stays "  bob ", and its
    // surrounding blanks do not stop a send.
    const auto canSend = [&](const char* points, const CommunityAccount& a) {
        form.points = QString::fromLatin1(points);
        // false means no gift is under way, and nullopt means no card collection is known; a
        // points gift does not need one.
        return form.canSend(false, a, std::nullopt);
    };
    // The balance itself may be sent (500 of 500), but one point more may not.
    EXPECT_TRUE(canSend("500", account));
    EXPECT_FALSE(canSend("501", account));
    // Zero and negative amounts are refused even though they parse.
    EXPECT_FALSE(canSend("0", account));
    EXPECT_FALSE(canSend("-1", account));
    EXPECT_TRUE(canSend("+100", account));
    // With a 5,000,000 balance the gift limit binds instead: 1,000,000 passes and 1,000,001 fails,
    // so the check holds points to the smaller of balance and limit.
    CommunityAccount rich = account;
    rich.pointsBalance = 5000000;
    EXPECT_TRUE(canSend("1000000", rich));
    EXPECT_FALSE(canSend("1000001", rich));

    form.points = QStringLiteral("100");
    EXPECT_FALSE(form.canSend(true, account, std::nullopt)) << "while a gift is under way";
    EXPECT_FALSE(form.canSend(false, std::nullopt, std::nullopt)) << "without an account";
    // A recipient of only whitespace is blank after trimming and blocks the send.
    form.recipient = QStringLiteral(" \n\t");
    EXPECT_FALSE(form.canSend(false, account, std::nullopt)) << "blank recipient";
}

// The three results fit a step of 100 within 1…1,000,000. Empty reads as 0 and clamps to 1, and 1
// + 100 = 101. 999950 + 100 clamps to 1,000,000. 50 − 100 clamps to 1.
TEST(CommunityGiftForm, StepperStartsFromTheClampedAmountAndStaysInRange) {
    CommunityGiftForm form;
    form.points = QString();
    form.stepPoints(1);
    EXPECT_EQ(form.points, QStringLiteral("101"));
    form.points = QStringLiteral("999950");
    form.stepPoints(1);
    EXPECT_EQ(form.points, QStringLiteral("1000000"));
    form.points = QStringLiteral("50");
    form.stepPoints(-1);
    EXPECT_EQ(form.points, QStringLiteral("1"));
}

// Builds a status that carries only the given collection entries; every other field is left at its
// default.
ShuihuCollectionStatus collection(QList<ShuihuCollectionEntry> entries) {
    ShuihuCollectionStatus status;
    status.collection = std::move(entries);
    return status;
}

TEST(CommunityGiftForm, CardsFollowTheCollection) {
    CommunityGiftForm form;
    form.type = CommunityGiftType::card;
    form.recipient = QStringLiteral("bob");
    // Table order, not the service's order; no copies means not owned.
    const ShuihuCollectionStatus owned = collection({{12, 2}, {3, 1}, {7, 0}});
    // Entries pair a card id with its copy count. Ranks come back as 3 and 12: sorted, not in
    // entry order, and with card 7 dropped because it has 0 copies.
    QList<qint64> ranks;
    for (const ShuihuCardDefinition& card : communityGiftableCards(owned)) ranks.append(card.rank);
    EXPECT_EQ(ranks, (QList<qint64>{3, 12}));

    EXPECT_FALSE(form.canSend(false, std::nullopt, std::nullopt)) << "no collection yet";
    EXPECT_FALSE(form.canSend(false, std::nullopt, owned)) << "card 1 is not owned";
    // syncSelectedCard returns true only when it moves the selection, here from an unowned card
    // onto the first giftable one, 3.
    EXPECT_TRUE(form.syncSelectedCard(owned));
    EXPECT_EQ(form.selectedCardID, 3);
    EXPECT_TRUE(form.canSend(false, std::nullopt, owned));
    EXPECT_FALSE(form.syncSelectedCard(owned)) << "an owned selection stays";
    // With nothing owned there is no card to move to, so the call reports no change and the
    // selection stays.
    EXPECT_FALSE(form.syncSelectedCard(collection({}))) << "nothing owned: the selection stays";
    EXPECT_EQ(form.selectedCardID, 3);

    // all()[11] is the twelfth definition, the one whose picker text starts "#12". The text reads
    // "#rank nickname · name" plus " ×copies" from the collection.
    const ShuihuCardDefinition& card = ShuihuCardDefinition::all()[11];
    EXPECT_EQ(communityGiftCardPickerText(card, owned),
              QStringLiteral("#12 ") + card.nickname + QStringLiteral(" · ") + card.name + QStringLiteral(" ×2"));
}

// The title trims the recipient and shows the parsed amount, so "+250" reads 250. For a card it
// uses the definition's name, and an id that gets no name, here 109, reads as "#109".
TEST(CommunityGiftForm, ConfirmationTitleNamesWhatGoesToWhom) {
    CommunityGiftForm form;
    form.recipient = QStringLiteral("  bob  ");
    form.points = QStringLiteral("+250");
    EXPECT_EQ(form.confirmationTitle(), QStringLiteral("赠送 250 积分给 bob / Send Points"));
    form.type = CommunityGiftType::card;
    form.selectedCardID = 1;
    EXPECT_EQ(form.confirmationTitle(),
              QStringLiteral("赠送 ") + ShuihuCardDefinition::all()[0].name + QStringLiteral(" 给 bob / Send Card"));
    form.selectedCardID = 109;
    EXPECT_EQ(form.confirmationTitle(), QStringLiteral("赠送 #109 给 bob / Send Card"));
}

// Both id and kind are set to the kind string. Only the fields the ledger text functions read are
// filled in.
CommunityLedgerEntry entry(const char* kind, qint64 amount, std::optional<QString> peer, std::optional<qint64> card) {
    CommunityLedgerEntry e;
    e.id = QString::fromLatin1(kind);
    e.kind = QString::fromLatin1(kind);
    e.amount = amount;
    e.peerNickname = std::move(peer);
    e.cardId = card;
    return e;
}

// A received gift points down and names the peer, and a sent one points up. The detail always
// shows the amount without its sign, so −300 reads "300". A missing peer shows as "—".
TEST(CommunityGiftTexts, HistoryRows) {
    const QString bob = QStringLiteral("bob");
    const auto received = entry("gift_points_received", 300, bob, std::nullopt);
    EXPECT_EQ(communityLedgerEntryIcon(received), QStringLiteral("arrow.down"));
    EXPECT_EQ(communityLedgerEntryTitle(received), QStringLiteral("收到 bob 的赠送 / Received from bob"));
    EXPECT_EQ(communityLedgerEntryDetail(received), QStringLiteral("300 积分 / points"));

    const auto sent = entry("gift_points_sent", -300, std::nullopt, std::nullopt);
    EXPECT_EQ(communityLedgerEntryIcon(sent), QStringLiteral("arrow.up"));
    EXPECT_EQ(communityLedgerEntryTitle(sent), QStringLiteral("赠送给 — / Sent to —"));
    EXPECT_EQ(communityLedgerEntryDetail(sent), QStringLiteral("300 积分 / points"));
    // qint64 min has no positive counterpart in qint64, yet the detail shows 9223372036854775808,
    // so the magnitude is formed without overflowing.
    const auto extreme = entry("gift_points_sent", std::numeric_limits<qint64>::min(), bob, std::nullopt);
    EXPECT_EQ(communityLedgerEntryDetail(extreme), QStringLiteral("9223372036854775808 积分 / points"));

    // A card that has a definition shows as "#id nickname · name". Here id 1 matches all()[0].
    const auto cardIn = entry("gift_card_received", 0, bob, 1);
    const ShuihuCardDefinition& first = ShuihuCardDefinition::all()[0];
    EXPECT_EQ(communityLedgerEntryIcon(cardIn), QStringLiteral("rectangle.stack.badge.plus"));
    EXPECT_EQ(communityLedgerEntryDetail(cardIn),
              QStringLiteral("#1 ") + first.nickname + QStringLiteral(" · ") + first.name);
    // A card kind that is neither received kind counts as sent.
    const auto oddCard = entry("gift_card_returned", 0, bob, 200);
    // Card 200 gets no name, so its detail falls back to the generic card text with the bare
    // number.
    EXPECT_EQ(communityLedgerEntryIcon(oddCard), QStringLiteral("rectangle.stack.badge.minus"));
    EXPECT_EQ(communityLedgerEntryTitle(oddCard), QStringLiteral("赠送给 bob / Sent to bob"));
    EXPECT_EQ(communityLedgerEntryDetail(oddCard), QStringLiteral("水浒卡 #200 / Shuihu card #200"));
}

// An empty notice gives an empty string. Each entry becomes one "who sent what" line. A missing
// peer gets a default user label, and a card without a definition shows as "#id".
TEST(CommunityGiftTexts, NoticeShowsFiveLinesAndCountsTheRest) {
    CommunityGiftNotice notice;
    EXPECT_EQ(communityGiftNoticeMessage(notice), QString());
    notice.entries.append(entry("gift_points_received", 300, QStringLiteral("bob"), std::nullopt));
    notice.entries.append(entry("gift_card_received", 0, std::nullopt, 1));
    notice.entries.append(entry("gift_card_received", 0, QStringLiteral("eve"), 500));
    const QString hero = ShuihuCardDefinition::all()[0].name;
    EXPECT_EQ(communityGiftNoticeMessage(notice),
              QStringLiteral("bob 赠送了 300 积分 / sent 300 points\n") + QStringLiteral("Kestova用户 / Kestova user 赠送了 ") +
                  hero + QStringLiteral(" / sent ") + hero + QStringLiteral("\neve 赠送了 #500 / sent #500"));
    while (notice.entries.size() < 5) notice.entries.append(notice.entries[0]);
    // Copies of the first entry fill the notice to exactly five, and five lines add no count line.
    EXPECT_EQ(communityGiftNoticeMessage(notice).split('\n').size(), 5);
    notice.entries.append(notice.entries[0]);
    notice.entries.append(notice.entries[0]);
    // Seven entries give five lines and then "2 more", that is 7 − 5.
    const QStringList lines = communityGiftNoticeMessage(notice).split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.last(), QStringLiteral("另有 2 份赠送 / 2 more gifts"));
}

TEST(CommunityAvatarLetter, FirstCharacterUpperCased) {
    // Leading blanks are skipped before the first character is upper-cased, and an all-blank name
    // gives an empty letter.
    EXPECT_EQ(CommunityAvatar::letter(QStringLiteral("  alice")), QStringLiteral("A"));
    EXPECT_EQ(CommunityAvatar::letter(QStringLiteral(" \n ")), QString());
    EXPECT_EQ(CommunityAvatar::letter(QStringLiteral("宋江")), QStringLiteral("宋"));
    // The emoji and its skin-tone modifier come back together as one character, not just the first
    // code point.
    EXPECT_EQ(CommunityAvatar::letter(QStringLiteral("👍🏽 ok")), QStringLiteral("👍🏽"));
}

TEST(CommunityElapsedText, TwoLargestUnits) {
    // A fixed "now" keeps every result independent of the wall clock.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
    EXPECT_EQ(communityElapsedText(now.addSecs(-45), now), QStringLiteral("45 sec"));
    // 192 s is 3 min and 12 s. For 7200 s the zero minutes are left out, and 90000 s shows as 1
    // day, 1 hr.
    EXPECT_EQ(communityElapsedText(now.addSecs(-192), now), QStringLiteral("3 min, 12 sec"));
    EXPECT_EQ(communityElapsedText(now.addSecs(-7200), now), QStringLiteral("2 hr"));
    EXPECT_EQ(communityElapsedText(now.addSecs(-(86400 + 3600)), now), QStringLiteral("1 day, 1 hr"));
    // A time 30 s in the future shows "0 sec" and never a negative value.
    EXPECT_EQ(communityElapsedText(now.addSecs(30), now), QStringLiteral("0 sec"));
}

}  // namespace
