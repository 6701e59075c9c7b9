#pragma once

#include "games/hub/card_collection.h"

#include <QString>

#include <optional>

class UserDefaults;

// The last collection status the hub store applied, per account and kind, in
// the settings: under "com.kestova.spider.collection." + the Base64 of the
// account id + "." + the kind, as the status's JSON. Entries of other
// accounts are left alone; nothing deletes entries.
class CollectionCache final {
public:
    static constexpr const char* keyPrefix = "com.kestova.spider.collection.";

    // `defaults` must outlive the cache.
    explicit CollectionCache(UserDefaults& defaults) : m_defaults(defaults) {}

    static QString key(CardCollectionKind kind, const QString& accountID);
    void save(const CardCollectionStatus& status, CardCollectionKind kind, const QString& accountID);
    // None when nothing is stored or it does not decode.
    std::optional<CardCollectionStatus> load(CardCollectionKind kind, const QString& accountID) const;

private:
    UserDefaults& m_defaults;
};
