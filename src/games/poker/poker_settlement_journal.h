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
class PokerSettlementJournal {
public:
    static constexpr auto kDefaultsKey = "brannockPokerPendingSettlementsV1";

    explicit PokerSettlementJournal(UserDefaults& defaults) : m_defaults(defaults) {}

    // Entries that cannot be decoded are left out; the others still load. A
    // stored value that does not decode at all reads as no pending hand; the
    // first write over it sets a copy of the settings file aside.
    QMap<QString, PendingPokerSettlement> loadPendingSettlements() const;
    // Stores or replaces the account's pending hand; an empty id does nothing.
    void recordPendingSettlement(const QString& accountID, const PendingPokerSettlement& settlement);
    // Removes the account's pending hand only if it is that hand.
    void clearPendingSettlement(const QString& accountID, const QString& handID);
    // Writes the whole map; an empty map removes the key.
    void savePendingSettlements(const QMap<QString, PendingPokerSettlement>& settlements);

private:
    // The stored object as it is, and why it could not be decoded when it
    // could not (the object is then empty).
    struct StoredObject {
        QJsonObject object;
        QString undecodable;
    };
    StoredObject loadStoredObject() const;
    // Writes `object` over the stored value that `replaced` describes.
    void saveStoredObject(const QJsonObject& object, const StoredObject& replaced);

    UserDefaults& m_defaults;
};
