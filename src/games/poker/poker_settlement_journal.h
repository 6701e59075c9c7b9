#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

class UserDefaults;

// A finished hand whose result the points service has not settled yet.
struct PendingPokerSettlement {
    QString id;                // the hand id: a lowercased UUID
    qint64 requestedDelta = 0; // the user's chips at the end minus at the start
    qint64 tableBalance = 0;   // the user's chips at the end

    QJsonObject toJson() const;
    // All three keys are required; other keys are ignored.
    static std::optional<PendingPokerSettlement> fromJson(const QJsonValue& json);

    friend bool operator==(const PendingPokerSettlement&, const PendingPokerSettlement&) = default;
};

// The pending hands by account id, kept in the user defaults so they survive
// a closed page or a quit application. One hand per account at most.
//
// The stored value is a JSON object read member by member, so an entry that
// cannot be decoded hides no other. What cannot be decoded (some entries, or
// the whole value) is left out, and told on stderr in one line the first time
// it is met in a run, when a copy of the settings file holding it is set
// aside; later writes drop it. When no copy can be set aside it stays stored
// as it is and writes are refused.
class PokerSettlementJournal {
public:
    static constexpr auto kDefaultsKey = "brannockPokerPendingSettlementsV1";

    explicit PokerSettlementJournal(UserDefaults& defaults) : m_defaults(defaults) {}

    QMap<QString, PendingPokerSettlement> loadPendingSettlements() const;

    // Each write changes only what it names; the other accounts' entries
    // that decode are written back as they were stored. A write that would
    // not read back as meant, such as an id that is no valid Unicode text, is
    // refused and told on stderr, with the stored value left as it is. Each
    // gives false when it stored nothing, or when the settings file could not
    // be written (the change then holds for this run only).

    // Stores or replaces the account's pending hand; an empty account id
    // stores nothing.
    bool recordPendingSettlement(const QString& accountID, const PendingPokerSettlement& settlement);
    // Removes the account's pending hand only if it is that hand; true when
    // it holds no such hand afterwards.
    bool clearPendingSettlement(const QString& accountID, const QString& handID);
    // Writes the whole map; an empty map removes the key.
    bool savePendingSettlements(const QMap<QString, PendingPokerSettlement>& settlements);

private:
    UserDefaults& m_defaults;
};
