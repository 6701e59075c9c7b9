#include "games/poker/poker_settlement_journal.h"

#include "platform/stored_file_recovery.h"
#include "platform/strict_json.h"
#include "platform/strict_json_text.h"
#include "platform/user_defaults.h"

#include <QJsonDocument>

QJsonObject PendingPokerSettlement::toJson() const {
    return QJsonObject{{"id", id}, {"requestedDelta", requestedDelta}, {"tableBalance", tableBalance}};
}

std::optional<PendingPokerSettlement> PendingPokerSettlement::fromJson(const QJsonValue& json) {
    StrictJsonReader reader(json);
    PendingPokerSettlement settlement{reader.string("id"), reader.integer("requestedDelta"),
                                      reader.integer("tableBalance")};
    if (reader.failed()) return std::nullopt;
    return settlement;
}

// The stored object as it is, undecodable entries included, so that a write
// for one account carries every other account's entry along unchanged. An
// absent key is an empty object.
PokerSettlementJournal::StoredObject PokerSettlementJournal::loadStoredObject() const {
    const QVariant stored = m_defaults.value(kDefaultsKey);
    if (!stored.isValid()) return {};
    if (stored.typeId() != QMetaType::QByteArray) return {{}, QStringLiteral("The stored value is not data.")};
    StoredObject result;
    if (auto object = parseStrictJsonObject(stored.toByteArray(), &result.undecodable)) result.object = *object;
    return result;
}

// Every write goes through here. A stored value that does not decode may
// hold pending hands of several accounts, so before it is written over a
// copy of the settings file is set aside and the case is told on stderr;
// when no copy can be made it is kept, and this write is dropped (the table
// still holds its own hand in memory).
void PokerSettlementJournal::saveStoredObject(const QJsonObject& object, const StoredObject& replaced) {
    if (!replaced.undecodable.isEmpty()) {
        const QString settingsFile = m_defaults.filePath();
        QString error;
        const std::optional<QString> aside = setStoredFileAside(settingsFile, /*moveOriginal*/ false, &error);
        if (!aside) {
            qWarning("Poker: the pending hands in %s cannot be decoded and are left as they are, as no copy of the "
                     "file could be set aside (%s). %s",
                     qPrintable(settingsFile), qPrintable(error), qPrintable(replaced.undecodable));
            return;
        }
        qWarning("Poker: the pending hands in %s cannot be decoded, so the file is copied to %s before they are "
                 "written over. %s",
                 qPrintable(settingsFile), qPrintable(*aside), qPrintable(replaced.undecodable));
    }
    if (object.isEmpty()) {
        m_defaults.remove(kDefaultsKey);
        return;
    }
    m_defaults.setValue(kDefaultsKey, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QMap<QString, PendingPokerSettlement> PokerSettlementJournal::loadPendingSettlements() const {
    QMap<QString, PendingPokerSettlement> settlements;
    const QJsonObject stored = loadStoredObject().object;
    for (auto it = stored.begin(); it != stored.end(); ++it)
        if (auto settlement = PendingPokerSettlement::fromJson(it.value())) settlements.insert(it.key(), *settlement);
    return settlements;
}

void PokerSettlementJournal::recordPendingSettlement(const QString& accountID,
                                                     const PendingPokerSettlement& settlement) {
    if (accountID.isEmpty()) return;
    const StoredObject stored = loadStoredObject();
    QJsonObject object = stored.object;
    object.insert(accountID, settlement.toJson());
    saveStoredObject(object, stored);
}

void PokerSettlementJournal::clearPendingSettlement(const QString& accountID, const QString& handID) {
    const StoredObject stored = loadStoredObject();
    const auto entry = PendingPokerSettlement::fromJson(stored.object.value(accountID));
    if (!entry || entry->id != handID) return;
    QJsonObject object = stored.object;
    object.remove(accountID);
    saveStoredObject(object, stored);
}

void PokerSettlementJournal::savePendingSettlements(const QMap<QString, PendingPokerSettlement>& settlements) {
    QJsonObject object;
    for (auto it = settlements.begin(); it != settlements.end(); ++it) object.insert(it.key(), it->toJson());
    saveStoredObject(object, loadStoredObject());
}
