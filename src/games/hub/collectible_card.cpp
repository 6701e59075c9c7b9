/*
 * Decodes card records, builds their display texts, finds their picture and catalog files, and
 * caches catalogs from the main bundle. readCatalog reads a JSON array from the bundle and decodes
 * each card strictly. catalog sends main-bundle requests through the shared CardCatalogCache and
 * reads any other bundle on every call. The cache locks only around map access and stores a
 * catalog only after a successful read.
 */
#include "games/hub/collectible_card.h"

#include "platform/resource_bundle.h"
#include "platform/strict_json.h"

#include <QFile>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QStringList>

namespace {

// Space, middle dot, space: joins the parts of every derived text below.
const QString kSeparator = QStringLiteral(" \u00B7 ");

} // namespace

std::optional<CollectibleCard> CollectibleCard::fromJson(const QJsonValue& value) {
    StrictJsonReader json(value);
    CollectibleCard card;
    // Only the id is required; every other member may be absent.
    card.id = json.integer("id");
    card.key = json.optionalString("key");
    card.title = json.optionalString("title");
    card.originalTitle = json.optionalString("originalTitle");
    card.premiereYear = json.optionalInteger("premiereYear");
    card.premiereDate = json.optionalString("premiereDate");
    card.station = json.optionalString("station");
    card.japanYear = json.optionalInteger("japanYear");
    card.era = json.optionalString("era");
    card.star = json.optionalString("star");
    card.nickname = json.optionalString("nickname");
    card.name = json.optionalString("name");
    card.role = json.optionalString("role");
    card.weapon = json.optionalString("weapon");
    card.signature = json.optionalString("signature");
    card.command = json.optionalInteger("command");
    card.might = json.optionalInteger("might");
    card.wisdom = json.optionalInteger("wisdom");
    card.charisma = json.optionalInteger("charisma");
    if (!json.ok())
        return std::nullopt;
    return card;
}

QString CollectibleCard::displayTitle() const {
    // A title wins only when it is non-empty; an empty title falls through to the name rules.
    if (title && !title->isEmpty())
        return *title;
    // Presence only from here on: an empty nickname or name still counts.
    if (nickname && name)
        return *nickname + kSeparator + *name;
    if (!nickname && name)
        return *name;
    // Used when there is no name, including a nickname with no name: the numbered label carries
    // the id, so id 7 fills in 7.
    return QStringLiteral("第 %1 号卡").arg(id);
}

QString CollectibleCard::subtitle() const {
    // A star and a name together take precedence; otherwise the line is built from the year and
    // the station.
    if (star && name)
        return *star + kSeparator + *name;
    QStringList parts;
    if (premiereYear)
        parts.append(QString::number(*premiereYear));
    if (station)
        parts.append(*station);  // an empty station still takes its place
    // With year 1999 and a station the result is the year, the separator and the station; with
    // neither it is the empty string.
    return parts.join(kSeparator);
}

QString CollectibleCard::detailLine() const {
    const std::optional<QString> weaponLine =
        weapon ? std::optional<QString>(QStringLiteral("兵器：") + *weapon) : std::nullopt;
    QStringList parts;
    // Fixed order: original title, signature, weapon, role; absent or empty parts are skipped and
    // leave no extra separators.
    for (const std::optional<QString>& part : {originalTitle, signature, weaponLine, role})
        if (part && !part->isEmpty())
            parts.append(*part);
    return parts.join(kSeparator);
}

QString CollectibleCard::picturePath(CardCollectionKind kind, qint64 cardID, const ResourceBundle& bundle) {
    // The id is zero-padded to at least three digits (7 becomes "007", 1234 stays "1234"), in a
    // subdirectory named by the kind's raw value.
    return bundle.pathForResource(QString::asprintf("%03lld", static_cast<long long>(cardID)), QStringLiteral("jpg"),
                                  QStringLiteral("CardAssets/") + cardCollectionKindRawValue(kind));
}

std::optional<QList<CollectibleCard>> CollectibleCard::readCatalog(CardCollectionKind kind,
                                                                   const ResourceBundle& bundle) {
    const QString path =
        bundle.pathForResource(cardCollectionKindRawValue(kind), "json", "Catalogs");
    // An empty path means the bundle has no catalog for this kind.
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A parse error or a top-level value that is not an array gives nullopt.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    // Each element is decoded with CollectibleCard::fromJson.
    return strictJsonList(document.array(), fromJson);
}

QList<CollectibleCard> CollectibleCard::catalog(CardCollectionKind kind,
                                                const ResourceBundle& bundle) {
    // Compared by identity: only the main bundle's catalogs are cached, and any other bundle is
    // read from disk every time.
    if (&bundle == &ResourceBundle::main())
        return CardCatalogCache::shared().catalog(kind, bundle);
    // Any failure to read or decode gives an empty list.
    return readCatalog(kind, bundle).value_or(QList<CollectibleCard>());
}

CardCatalogCache& CardCatalogCache::shared() {
    static CardCatalogCache cache;
    return cache;
}

QList<CollectibleCard> CardCatalogCache::catalog(CardCollectionKind kind,
                                                 const ResourceBundle& bundle) {
    {
        // The lock is released before the file is read, so a slow read blocks no other lookup; two
        // threads that miss at the same moment may both read, and the later insert replaces the
        // earlier one.
        QMutexLocker locker(&m_lock);
        const auto cached = m_catalogs.constFind(kind);
        if (cached != m_catalogs.constEnd())
            return *cached;
    }
    std::optional<QList<CollectibleCard>> cards = CollectibleCard::readCatalog(kind, bundle);
    // A failed read is not cached, so the next call tries again.
    if (!cards)
        return {};
    QMutexLocker locker(&m_lock);
    m_catalogs.insert(kind, *cards);
    return *cards;
}
