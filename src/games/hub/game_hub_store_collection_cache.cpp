/*
 * Stores and reads one card collection status per account and kind in the user defaults, as
 * compact JSON under the key built by key(), so save and load meet only when given the same kind
 * and account id.
 */
#include "games/hub/game_hub_store_collection_cache.h"

#include "platform/user_defaults.h"

#include <QJsonDocument>

// Base64 of the UTF-8 account id cannot contain a dot, so the separator before the kind stays
// unambiguous.
QString CollectionCache::key(CardCollectionKind kind, const QString& accountID) {
    return QLatin1String(keyPrefix) + QString::fromLatin1(accountID.toUtf8().toBase64()) + '.' +
           cardCollectionKindRawValue(kind);
}

void CollectionCache::save(const CardCollectionStatus& status, CardCollectionKind kind, const QString& accountID) {
    m_defaults.setValue(key(kind, accountID), QJsonDocument(status.toJson()).toJson(QJsonDocument::Compact));
}

std::optional<CardCollectionStatus> CollectionCache::load(CardCollectionKind kind, const QString& accountID) const {
    const std::optional<QByteArray> data = m_defaults.dataValue(key(kind, accountID));
    if (!data) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    return CardCollectionStatus::fromJson(document.object());
}
