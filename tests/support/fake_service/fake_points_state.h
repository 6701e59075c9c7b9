#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

struct FakeAccount {
    QString id;
    QString publicId;
    QString username;
    QByteArray passwordSalt;
    QByteArray passwordHash;
    QString nickname;
    qint64 pointsBalance = 0;
    qint64 pointsEarnedTotal = 0;
    bool leaderboardVisible = true;
    qint64 activeSeconds = 0;

    QString pokerDayKey;
    qint64 pokerDailyWon = 0;

    QString shuihuDayKey;
    qint64 shuihuDrawsUsed = 0;
    QList<std::pair<qint64, qint64>> shuihuCards;  // card id, copies; in order of first copy
    bool shuihuRewardClaimed = false;

    QJsonObject toJson() const;
};

struct FakeSession {
    QString token;
    QString accountId;
    qint64 leaseVersion = 0;
    enum class State { active, expired, revoked } state = State::active;
};

struct FakeLedgerEntry {
    QString id;
    QString kind;
    qint64 amount = 0;
    qint64 balanceAfter = 0;
    QDateTime createdAt;
    std::optional<QString> peerNickname;
    std::optional<qint64> cardId;

    QJsonObject toJson() const;
};

struct FakeMessage {
    QString id;
    QString roomId;
    std::optional<QString> nickname;
    QString text;
    QDateTime createdAt;
    QDateTime expiresAt;
    QString authorKey;
    QList<std::pair<QString, QString>> reports;  // reporter id, reason

    QJsonObject toJson() const;
};

// Everything the fake points service remembers. Other route files keep
// their own state through `extension<T>()`.
class FakePointsState final {
public:
    // The service's rules; tests may change them.
    struct Rules {
        qint64 signupBonus = 5000;
        qint64 heartbeatPoints = 1;
        qint64 heartbeatSeconds = 20;
        qint64 pokerDailyLimit = 7500;
        qint64 shuihuDrawCost = 1000;
        qint64 shuihuDailyLimit = 10;
        qint64 shuihuReward = 1000000;
        qint64 messageCost = 3;
        qint64 messageCooldownSeconds = 0;
        qint64 messageLifetimeSeconds = 24 * 3600;
        qint64 leaderboardSize = 50;
    };
    Rules rules;

    FakePointsState();

    QDateTime now() const { return m_clock(); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // The service day: "yyyy-MM-dd" in UTC, and the next midnight.
    QString dayKey() const;
    QDateTime dayResetsAt() const;

    // Accounts. Passwords are kept only as salted PBKDF2 hashes.
    FakeAccount& createAccount(const QString& username, const QString& password);
    FakeAccount* accountById(const QString& id);
    FakeAccount* accountByUsername(const QString& username);
    FakeAccount* accountByNickname(const QString& nickname);
    bool passwordMatches(const FakeAccount& account, const QString& password) const;
    QList<FakeAccount*> accounts();

    // Sessions.
    QString openSession(const QString& accountId);
    FakeSession* session(const QString& token);

    // Changes the balance and writes the ledger entry, newest first.
    void book(FakeAccount& account, const QString& kind, qint64 amount,
              std::optional<QString> peerNickname = std::nullopt, std::optional<qint64> cardId = std::nullopt);
    // The ledger of an account, newest first.
    QList<FakeLedgerEntry>& ledger(const QString& accountId) { return m_ledgers[accountId]; }

    QList<FakeMessage>& messages() { return m_messages; }
    QHash<QString, QDateTime>& lastPostAt() { return m_lastPostAt; }

    // Cards the next Shuihu draws give, before random ones.
    QList<qint64>& scriptedShuihuCards() { return m_scriptedShuihuCards; }
    qint64 nextShuihuCard();

    QString newId(const char* prefix);

    template <typename T>
    T& extension() {
        auto& slot = m_extensions[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *std::static_pointer_cast<T>(slot);
    }

private:
    std::function<QDateTime()> m_clock;
    std::vector<std::unique_ptr<FakeAccount>> m_accounts;  // stable addresses
    QHash<QString, FakeSession> m_sessions;
    QHash<QString, QList<FakeLedgerEntry>> m_ledgers;
    QList<FakeMessage> m_messages;
    QHash<QString, QDateTime> m_lastPostAt;
    QList<qint64> m_scriptedShuihuCards;
    quint64 m_nextId = 1;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_extensions;
};
