#pragma once

#include "games/hub/card_collection.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <optional>

class ResourceBundle;

// One card of an anime or drama catalog. Catalogs fill the fields their cards
// need: titled cards (title, original title, premiere year, station) and
// character cards (star, nickname, name, role, weapon, signature).
struct CollectibleCard {
    qint64 id = 0;  // the card's number within its kind; the service's cardId
    std::optional<QString> key;
    std::optional<QString> title;
    std::optional<QString> originalTitle;
    std::optional<qint64> premiereYear;
    std::optional<QString> premiereDate;
    std::optional<QString> station;
    std::optional<qint64> japanYear;
    std::optional<QString> era;
    std::optional<QString> star;
    std::optional<QString> nickname;
    std::optional<QString> name;
    std::optional<QString> role;
    std::optional<QString> weapon;
    std::optional<QString> signature;
    std::optional<qint64> command;
    std::optional<qint64> might;
    std::optional<qint64> wisdom;
    std::optional<qint64> charisma;

    friend bool operator==(const CollectibleCard&, const CollectibleCard&) = default;

    static std::optional<CollectibleCard> fromJson(const QJsonValue& value);

    // The three text lines a card is shown with.
    QString displayTitle() const;
    QString subtitle() const;
    QString detailLine() const;

    // Where the bundle keeps the picture of card `cardID` of `kind`:
    // "CardAssets/<kind>/<%03d>.jpg"; empty when the bundle has none.
    static QString picturePath(CardCollectionKind kind, qint64 cardID, const ResourceBundle& bundle);

    // The catalog of a kind: the bundle's "Catalogs/<kind>.json", a JSON array
    // of cards in display order. Never fails: a missing, unreadable or invalid
    // file gives an empty list. Catalogs of the application's own bundle are
    // kept in CardCatalogCache::shared() once they load; other bundles are read
    // on every call.
    static QList<CollectibleCard> catalog(CardCollectionKind kind, const ResourceBundle& bundle);
    // The same read, never cached.
    static std::optional<QList<CollectibleCard>> readCatalog(CardCollectionKind kind,
                                                             const ResourceBundle& bundle);
};

// Loaded catalogs by kind. A kind is read from its bundle until it loads once
// (an empty array counts as loaded); failures are not kept, so the next call
// reads the file again. Safe from any thread: the lock guards the map only,
// and files are read outside it.
class CardCatalogCache final {
public:
    static CardCatalogCache& shared();

    QList<CollectibleCard> catalog(CardCollectionKind kind, const ResourceBundle& bundle);

private:
    QMutex m_lock;
    QHash<CardCollectionKind, QList<CollectibleCard>> m_catalogs;
};
