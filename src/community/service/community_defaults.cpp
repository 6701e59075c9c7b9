/*
 * Reads and writes the community's user-default entries: string lists, identifiers created on
 * first use, and the per-account list of seen received gifts, whose key and merged contents are
 * computed here.
 */
#include "community/service/community_defaults.h"

#include "community/service/community_api.h"
#include "platform/user_defaults.h"

#include <QSet>
#include <QUrl>

namespace CommunityDefaults {

QStringList textList(const UserDefaults& defaults, const QString& key) {
    const QVariant stored = defaults.value(key);
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList) return {};
    QStringList texts;
    for (const QVariant& item : stored.toList())
        if (item.typeId() == QMetaType::QString) texts.append(item.toString());
    return texts;
}

QString identifier(UserDefaults& defaults, const QString& key) {
    const std::optional<QString> stored = defaults.stringValue(key);
    // An empty stored string counts as missing and is replaced.
    if (stored && !stored->isEmpty()) return *stored;
    const QString made = CommunityAPI::newLowercasedUUID();
    defaults.setValue(key, made);
    return made;
}

QString seenReceivedGiftsKey(const QString& accountId) {
    return QLatin1String(seenReceivedGiftsPrefix) + QString::fromLatin1(QUrl::toPercentEncoding(accountId));
}

QStringList mergedSeenReceivedGifts(const QStringList& receivedIds, const QStringList& earlier) {
    QStringList merged;
    QSet<QString> kept;
    for (const QStringList* ids : {&receivedIds, &earlier}) {
        for (const QString& id : *ids) {
            // The cap is checked before each id, so received ids fill the list first; e.g. 150
            // distinct received ids and 100 earlier ones keep all 150 plus the first 50 earlier
            // ids not already kept.
            if (merged.size() >= seenReceivedGiftsCapacity) return merged;
            if (kept.contains(id)) continue;
            kept.insert(id);
            merged.append(id);
        }
    }
    return merged;
}

}  // namespace CommunityDefaults
