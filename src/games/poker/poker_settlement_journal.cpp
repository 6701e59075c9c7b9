#include "games/poker/poker_settlement_journal.h"

#include "platform/user_defaults.h"

#include <QJsonDocument>

#include <cmath>

namespace {

std::optional<qint64> wholeNumber(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    if (d != std::floor(d) || std::abs(d) > 9007199254740992.0) return std::nullopt;
    return value.toInteger();
}

} // namespace

QJsonObject PendingPokerSettlement::toJson() const {
    return QJsonObject{{"id", id}, {"requestedDelta", requestedDelta}, {"tableBalance", tableBalance}};
}

std::optional<PendingPokerSettlement> PendingPokerSettlement::fromJson(const QJsonValue& json) {
    if (!json.isObject()) return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue id = o.value("id");
    const auto delta = wholeNumber(o.value("requestedDelta"));
    const auto balance = wholeNumber(o.value("tableBalance"));
    if (!id.isString() || !delta || !balance) return std::nullopt;
    return PendingPokerSettlement{id.toString(), *delta, *balance};
}

// The stored object as it is, undecodable entries included, so that a write
// for one account carries every other account's entry along unchanged.
QJsonObject PokerSettlementJournal::loadStoredObject() const {
    const auto data = m_defaults.dataValue(kDefaultsKey);
    if (!data) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(*data);
    return doc.isObject() ? doc.object() : QJsonObject();
}

void PokerSettlementJournal::saveStoredObject(const QJsonObject& object) {
    if (object.isEmpty()) {
        m_defaults.remove(kDefaultsKey);
        return;
    }
    m_defaults.setValue(kDefaultsKey, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QMap<QString, PendingPokerSettlement> PokerSettlementJournal::loadPendingSettlements() const {
    QMap<QString, PendingPokerSettlement> settlements;
    const QJsonObject stored = loadStoredObject();
    for (auto it = stored.begin(); it != stored.end(); ++it)
        if (auto settlement = PendingPokerSettlement::fromJson(it.value())) settlements.insert(it.key(), *settlement);
    return settlements;
}

void PokerSettlementJournal::recordPendingSettlement(const QString& accountID,
                                                     const PendingPokerSettlement& settlement) {
    if (accountID.isEmpty()) return;
    QJsonObject stored = loadStoredObject();
    stored.insert(accountID, settlement.toJson());
    saveStoredObject(stored);
}

void PokerSettlementJournal::clearPendingSettlement(const QString& accountID, const QString& handID) {
    QJsonObject stored = loadStoredObject();
    const auto entry = PendingPokerSettlement::fromJson(stored.value(accountID));
    if (!entry || entry->id != handID) return;
    stored.remove(accountID);
    saveStoredObject(stored);
}

void PokerSettlementJournal::savePendingSettlements(const QMap<QString, PendingPokerSettlement>& settlements) {
    QJsonObject object;
    for (auto it = settlements.begin(); it != settlements.end(); ++it) object.insert(it.key(), it->toJson());
    saveStoredObject(object);
}
