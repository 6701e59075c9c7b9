#include "games/poker/poker_settlement_journal.h"

#include "platform/stored_file_recovery.h"
#include "platform/strict_json.h"
#include "platform/strict_json_members.h"
#include "platform/user_defaults.h"

#include <QByteArrayList>
#include <QCryptographicHash>
#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>

QJsonObject PendingPokerSettlement::toJson() const {
    return QJsonObject{{"id", id}, {"requestedDelta", requestedDelta}, {"tableBalance", tableBalance}};
}

namespace {

std::optional<PendingPokerSettlement> decodeSettlement(const QJsonValue& json, QString* problem = nullptr) {
    StrictJsonReader reader(json);
    PendingPokerSettlement settlement{reader.string("id"), reader.integer("requestedDelta"),
                                      reader.integer("tableBalance")};
    if (reader.ok()) return settlement;
    if (problem) *problem = reader.problem();
    return std::nullopt;
}

} // namespace

std::optional<PendingPokerSettlement> PendingPokerSettlement::fromJson(const QJsonValue& json) {
    return decodeSettlement(json);
}

namespace {

// The stored value as read, entry by entry.
struct StoredJournal {
    struct Entry {
        PendingPokerSettlement settlement;
        QByteArray text; // the member as stored, which a write carries along unchanged
    };
    QMap<QString, Entry> entries; // the entries that decode, by account id

    // What cannot be decoded, if anything: why, in one line, and as stored.
    // `undecodableEntries` is 0 when it is the whole value.
    QString undecodable;
    int undecodableEntries = 0;
    QByteArray undecodableContent;

    QMap<QString, PendingPokerSettlement> settlements() const {
        QMap<QString, PendingPokerSettlement> result;
        for (auto it = entries.begin(); it != entries.end(); ++it) result.insert(it.key(), it->settlement);
        return result;
    }
};

// A JSON text for `text`, so that a name with control characters or quotes
// stays on its line of stderr.
QString quoted(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.sliced(1, array.size() - 2));
}

StoredJournal decodeJournalText(const QByteArray& text) {
    StoredJournal journal;
    const std::optional<QList<StrictJsonMember>> members = readStrictJsonMembers(text, &journal.undecodable);
    if (!members) {
        journal.undecodableContent = text;
        return journal;
    }
    QStringList faults;
    for (qsizetype i = 0; i < members->size(); ++i) {
        const StrictJsonMember& member = members->at(i);
        QString why = member.problem;
        const std::optional<PendingPokerSettlement> settlement =
            member.value ? decodeSettlement(*member.value, &why) : std::nullopt;
        if (settlement) {
            journal.entries.insert(*member.name, {*settlement, member.text});
            continue;
        }
        // Of members with one name the last counts, as in any JSON object.
        if (member.name) journal.entries.remove(*member.name);
        faults.append((member.name ? QStringLiteral("account ") + quoted(*member.name)
                                   : QStringLiteral("entry %1").arg(i + 1)) +
                      QStringLiteral(": ") + why);
        journal.undecodableContent += QByteArray::number(member.text.size()) + ':' + member.text;
    }
    journal.undecodable = faults.join(QStringLiteral("; "));
    journal.undecodableEntries = int(faults.size());
    return journal;
}

StoredJournal decodeJournal(const QVariant& stored) {
    if (!stored.isValid()) return {};
    if (stored.typeId() == QMetaType::QByteArray) return decodeJournalText(stored.toByteArray());
    StoredJournal journal;
    journal.undecodable = QStringLiteral("The stored value is not data.");
    QDataStream content(&journal.undecodableContent, QIODevice::WriteOnly);
    content << stored;
    return journal;
}

// Tells on stderr what of a journal in `settingsFile` cannot be decoded, the
// first time it is met in this run, and sets a copy of the settings file
// holding it aside then: loads happen at every restore, and one copy and one
// line per content are enough. `retry` tries the copy again if it failed
// before, for a write that would drop the content. Gives whether a copy of
// it is kept.
bool keepCopyOfUndecodable(const QString& settingsFile, const StoredJournal& journal, bool retry) {
    static QMutex mutex;
    static QHash<QByteArray, bool> copied; // by settings file and content
    const QByteArray key = QCryptographicHash::hash(settingsFile.toUtf8() + '\0' +
                                                        QByteArray::number(journal.undecodableEntries) + '\0' +
                                                        journal.undecodableContent,
                                                    QCryptographicHash::Sha256);
    QMutexLocker lock(&mutex);
    const auto known = copied.constFind(key);
    if (known != copied.cend() && (*known || !retry)) return *known;

    const QString what =
        journal.undecodableEntries == 0
            ? QStringLiteral("the pending hands in %1 cannot be decoded (%2)").arg(settingsFile, journal.undecodable)
            : QStringLiteral("%1 pending hand(s) in %2 cannot be decoded and are left out (%3)")
                  .arg(journal.undecodableEntries)
                  .arg(settingsFile, journal.undecodable);
    QString error;
    const std::optional<QString> aside = setStoredFileAside(settingsFile, /*moveOriginal*/ false, &error);
    if (aside)
        qWarning("Poker: %s; a copy of the file is kept as %s", qPrintable(what), qPrintable(*aside));
    else if (known == copied.cend())
        qWarning("Poker: %s; they are left as they are, as no copy of the file could be set aside (%s), and the "
                 "pending hands are not written over meanwhile",
                 qPrintable(what), qPrintable(error));
    copied.insert(key, aside.has_value());
    return aside.has_value();
}

// An entry as the journal writes it: a member without its object's braces.
QByteArray memberText(const QString& accountID, const PendingPokerSettlement& settlement) {
    const QByteArray object =
        QJsonDocument(QJsonObject{{accountID, settlement.toJson()}}).toJson(QJsonDocument::Compact);
    return object.sliced(1, object.size() - 2);
}

constexpr auto kKey = PokerSettlementJournal::kDefaultsKey;

StoredJournal loadJournal(const UserDefaults& defaults) {
    const StoredJournal journal = decodeJournal(defaults.value(kKey));
    if (!journal.undecodable.isEmpty()) (void)keepCopyOfUndecodable(defaults.filePath(), journal, /*retry*/ false);
    return journal;
}

// Stores `settlements` over what `stored` read. Unchanged entries keep their
// stored text, so nothing this build would write differently (an extra key,
// a real number) is rewritten; the text is read back before it is stored.
bool storeJournal(UserDefaults& defaults, const QMap<QString, PendingPokerSettlement>& settlements,
                  const StoredJournal& stored) {
    if (!stored.undecodable.isEmpty() && !keepCopyOfUndecodable(defaults.filePath(), stored, /*retry*/ true))
        return false;
    if (settlements.isEmpty()) return defaults.remove(kKey);
    QByteArrayList members;
    for (auto it = settlements.begin(); it != settlements.end(); ++it) {
        const auto kept = stored.entries.constFind(it.key());
        members.append(kept != stored.entries.cend() && kept->settlement == *it ? kept->text
                                                                                : memberText(it.key(), *it));
    }
    const QByteArray text = '{' + members.join(',') + '}';
    const StoredJournal written = decodeJournalText(text);
    if (!written.undecodable.isEmpty() || written.settlements() != settlements) {
        qWarning("Poker: the pending hands are not stored in %s, as they would not read back as they are (%s)",
                 qPrintable(defaults.filePath()),
                 qPrintable(written.undecodable.isEmpty() ? QStringLiteral("an entry reads back changed")
                                                          : written.undecodable));
        return false;
    }
    return defaults.setValue(kKey, text);
}

} // namespace

QMap<QString, PendingPokerSettlement> PokerSettlementJournal::loadPendingSettlements() const {
    return loadJournal(m_defaults).settlements();
}

bool PokerSettlementJournal::recordPendingSettlement(const QString& accountID,
                                                     const PendingPokerSettlement& settlement) {
    if (accountID.isEmpty()) return false;
    const StoredJournal stored = loadJournal(m_defaults);
    QMap<QString, PendingPokerSettlement> settlements = stored.settlements();
    settlements.insert(accountID, settlement);
    return storeJournal(m_defaults, settlements, stored);
}

bool PokerSettlementJournal::clearPendingSettlement(const QString& accountID, const QString& handID) {
    const StoredJournal stored = loadJournal(m_defaults);
    QMap<QString, PendingPokerSettlement> settlements = stored.settlements();
    const auto entry = settlements.constFind(accountID);
    if (entry == settlements.cend() || entry->id != handID) return true;
    settlements.erase(entry);
    return storeJournal(m_defaults, settlements, stored);
}

bool PokerSettlementJournal::savePendingSettlements(const QMap<QString, PendingPokerSettlement>& settlements) {
    return storeJournal(m_defaults, settlements, loadJournal(m_defaults));
}
