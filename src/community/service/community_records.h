#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class StrictJsonReader;

// The plain value records that the points service and the rest of the
// application exchange. JSON keys are the field names; equality compares
// every field in declaration order.

// The signed-in account.
struct CommunityAccount {
    QString id;
    QString nickname;
    qint64 pointsBalance = 0;
    qint64 pointsEarnedTotal = 0;
    bool leaderboardVisible = false;

    static CommunityAccount fromJson(StrictJsonReader& reader);
    QJsonObject toJson() const;
    friend bool operator==(const CommunityAccount&, const CommunityAccount&) = default;
};

// The account's poker allowance for the current service day.
struct PokerPointsStatus {
    qint64 pointsBalance = 0;
    qint64 dailyWon = 0;
    qint64 dailyLimit = 0;
    qint64 dailyRemaining = 0;
    QString dayKey;
    QDateTime resetsAt;

    static PokerPointsStatus fromJson(StrictJsonReader& reader);
    QJsonObject toJson() const;
    friend bool operator==(const PokerPointsStatus&, const PokerPointsStatus&) = default;
};

// The service's answer to the settlement of one poker hand.
struct PokerSettlementReceipt {
    QString handId;
    qint64 requestedDelta = 0;
    qint64 appliedDelta = 0;
    qint64 pointsBalance = 0;
    qint64 dailyWon = 0;
    qint64 dailyLimit = 0;
    qint64 dailyRemaining = 0;
    QString dayKey;
    QDateTime resetsAt;

    // The allowance as it stands after the settlement.
    PokerPointsStatus status() const;
    static PokerSettlementReceipt fromJson(StrictJsonReader& reader);
    QJsonObject toJson() const;
    friend bool operator==(const PokerSettlementReceipt&, const PokerSettlementReceipt&) = default;
};

// One row of the leaderboard. Identity: publicId (two rows of one account
// at different ranks are different values with the same identity).
struct CommunityLeaderboardEntry {
    qint64 rank = 0;
    QString publicId;
    QString nickname;
    qint64 pointsBalance = 0;
    bool isCurrentUser = false;

    const QString& identity() const { return publicId; }
    static CommunityLeaderboardEntry fromJson(StrictJsonReader& reader);
    QJsonObject toJson() const;
    friend bool operator==(const CommunityLeaderboardEntry&, const CommunityLeaderboardEntry&) = default;
};

// One entry of the points ledger. Identity: id.
struct CommunityLedgerEntry {
    QString id;
    QString kind;
    qint64 amount = 0;
    qint64 balanceAfter = 0;
    QDateTime createdAt;
    std::optional<QString> peerNickname;
    std::optional<qint64> cardId;

    const QString& identity() const { return id; }
    // Every kind that begins with "gift_" is a gift entry.
    bool isGift() const { return kind.startsWith(QLatin1String("gift_")); }
    // "gift_points_received" or "gift_card_received".
    bool isReceivedGift() const;
    static CommunityLedgerEntry fromJson(StrictJsonReader& reader);
    QJsonObject toJson() const;
    friend bool operator==(const CommunityLedgerEntry&, const CommunityLedgerEntry&) = default;
};

// What a gift carries. Cases in picker order.
enum class CommunityGiftType { points, card };
inline constexpr CommunityGiftType allCommunityGiftTypes[] = {CommunityGiftType::points,
                                                              CommunityGiftType::card};
QString rawValue(CommunityGiftType type);
std::optional<CommunityGiftType> communityGiftTypeFromRawValue(const QString& raw);

// The service's answer to a sent gift. Identity: id.
struct CommunityGiftReceipt {
    QString id;
    CommunityGiftType giftType = CommunityGiftType::points;
    QString recipientNickname;
    std::optional<qint64> pointsAmount;
    std::optional<qint64> cardId;
    qint64 pointsBalance = 0;
    std::optional<qint64> senderCopies;
    bool recipientRewardGranted = false;
    QDateTime createdAt;

    const QString& identity() const { return id; }
    static CommunityGiftReceipt fromJson(StrictJsonReader& reader);
    QJsonObject toJson() const;
    friend bool operator==(const CommunityGiftReceipt&, const CommunityGiftReceipt&) = default;
};

// Newly received gifts to announce once; never sent to the service.
struct CommunityGiftNotice {
    QUuid id = QUuid::createUuid();
    QList<CommunityLedgerEntry> entries;

    const QUuid& identity() const { return id; }
    friend bool operator==(const CommunityGiftNotice&, const CommunityGiftNotice&) = default;
};

// One post of the discussion room. Identity: id.
struct CommunityMessage {
    QString id;
    QString roomId;
    std::optional<QString> nickname;
    QString text;
    QDateTime createdAt;
    QDateTime expiresAt;
    QString authorKey;

    const QString& identity() const { return id; }
    // The trimmed nickname, or "匿名用户 / Anonymous" when that is empty.
    QString displayName() const;
    static CommunityMessage fromJson(StrictJsonReader& reader);
    QJsonObject toJson() const;
    friend bool operator==(const CommunityMessage&, const CommunityMessage&) = default;
};

// Why a message is reported. Cases in menu order.
enum class CommunityReportReason { spam, harassment, personalInformation, scam, other };
inline constexpr CommunityReportReason allCommunityReportReasons[] = {
    CommunityReportReason::spam, CommunityReportReason::harassment,
    CommunityReportReason::personalInformation, CommunityReportReason::scam,
    CommunityReportReason::other};
QString rawValue(CommunityReportReason reason);
std::optional<CommunityReportReason> communityReportReasonFromRawValue(const QString& raw);

// The credential of one sign-in or registration request; never stored.
struct CommunityPasswordCredential {
    QString username;        // trimmed and lowercased by the sign-in form
    QString password;        // exactly as typed
    QString installationId;
    QString platform = QStringLiteral("macos");  // the value the service expects

    QJsonObject toJson() const;
    friend bool operator==(const CommunityPasswordCredential&, const CommunityPasswordCredential&) = default;
};

// The sign-in form's checks.
bool isValidUsername(const QString& username);
bool isValidPassword(const QString& password);
