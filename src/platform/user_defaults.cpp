/*
 * Keeps the settings as a map guarded by a mutex and mirrored in a versioned JSON file. load
 * decodes the file through loadStoredFile at construction and on reload. Each setValue or remove
 * changes the map and rewrites the whole file while still holding the lock. encode and decode turn
 * each QVariant into a one-member object tagged by kind and back, recursing through arrays and
 * dictionaries. setValue passes every value through both, so the map holds the types a reload
 * would give, and each change is announced only after the lock is released.
 */
#include "platform/user_defaults.h"

#include "platform/app_paths.h"
#include "platform/stored_file_recovery.h"
#include "platform/stored_file_save.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QThread>

namespace {

// On disk every value is a one-member object whose key names its type, so
// true and "true", or data and text, never read back as each other.
// Integers are kept as decimal text so 64-bit values stay exact.
constexpr auto kFormatKey = "kestova.userDefaults";
// load treats a file whose version is a larger number as written by a newer version and leaves it
// alone; any other version that is not exactly this one counts as undecodable.
constexpr int kFormatVersion = 1;

// Returns nullopt for any type it has no tag for, and for a list or map holding one, so one bad
// element rejects the whole value. Short, UShort, UInt and Int all widen to qint64 text; e.g. UInt
// 4000000000 becomes {"int": "4000000000"}.
std::optional<QJsonValue> encode(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return QJsonObject{{"bool", v.toBool()}};
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QJsonObject{{"int", QString::number(v.toLongLong())}};
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // decode reads integers back as qint64, so an unsigned value above its maximum has no
        // exact stored form; e.g. 2^63 is refused here rather than turning negative.
        if (u > qulonglong(std::numeric_limits<qint64>::max())) return std::nullopt;
        return QJsonObject{{"int", QString::number(qint64(u))}};
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Float widens to double, so it reads back as Double.
        return QJsonObject{{"real", v.toDouble()}};
    case QMetaType::QString:
        return QJsonObject{{"text", v.toString()}};
    case QMetaType::QByteArray:
        // Bytes become Base64 text, which decode reverses with strict checking.
        return QJsonObject{{"data", QString::fromLatin1(v.toByteArray().toBase64())}};
    case QMetaType::QStringList:
    // A QStringList is written as a plain array, so it reads back as a QVariantList of strings.
    case QMetaType::QVariantList: {
        QJsonArray items;
        for (const QVariant& item : v.toList()) {
            auto encoded = encode(item);
            if (!encoded) return std::nullopt;
            items.append(*encoded);
        }
        return QJsonObject{{"array", items}};
    }
    case QMetaType::QVariantMap: {
        QJsonObject members;
        const QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            auto encoded = encode(it.value());
            if (!encoded) return std::nullopt;
            members.insert(it.key(), *encoded);
        }
        return QJsonObject{{"dictionary", members}};
    }
    default:
        return std::nullopt;
    }
}

// Accepts only an object with exactly one member whose key names a kind and whose value has the
// matching JSON type. Anything else gives nullopt, e.g. {"int": 5} with a number instead of text.
// A nested item that fails fails the whole value.
std::optional<QVariant> decode(const QJsonValue& json) {
    if (!json.isObject()) return std::nullopt;
    const QJsonObject o = json.toObject();
    if (o.size() != 1) return std::nullopt;
    const QString kind = o.begin().key();
    const QJsonValue v = o.begin().value();
    if (kind == "bool" && v.isBool()) return QVariant(v.toBool());
    if (kind == "int" && v.isString()) {
        bool ok = false;
        // Text that is not a whole number within qint64, e.g. "1.5" or a twenty-digit number,
        // fails here instead of becoming 0.
        const qint64 n = v.toString().toLongLong(&ok);
        if (!ok) return std::nullopt;
        return QVariant(n);
    }
    if (kind == "real" && v.isDouble()) return QVariant(v.toDouble());
    if (kind == "text" && v.isString()) return QVariant(v.toString());
    if (kind == "data" && v.isString()) {
        // With AbortOnBase64DecodingErrors, a stray character yields a failed result rather than
        // partly decoded bytes.
        auto result = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
        if (!result) return std::nullopt;
        return QVariant(*result);
    }
    if (kind == "array" && v.isArray()) {
        QVariantList list;
        for (const QJsonValue& item : v.toArray()) {
            auto decoded = decode(item);
            if (!decoded) return std::nullopt;
            list.append(*decoded);
        }
        return QVariant(list);
    }
    if (kind == "dictionary" && v.isObject()) {
        QVariantMap map;
        const QJsonObject members = v.toObject();
        for (auto it = members.begin(); it != members.end(); ++it) {
            auto decoded = decode(it.value());
            if (!decoded) return std::nullopt;
            map.insert(it.key(), *decoded);
        }
        return QVariant(map);
    }
    return std::nullopt;
}

} // namespace

// Loads synchronously, so reads made right after construction already see the file's values.
UserDefaults::UserDefaults(QString filePath, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)) {
    load();
}

// The store is made on the first call, once even if several threads call at the same time. It has
// no parent and is never deleted.
UserDefaults& UserDefaults::standard() {
    static UserDefaults* instance = [] {
        auto* store = new UserDefaults(AppPaths::configDirectory() + "/user-defaults.json");
        // Owned by the main thread so notifications arrive there.
        if (auto* app = QCoreApplication::instance()) store->moveToThread(app->thread());
        return store;
    }();
    return *instance;
}

// loadStoredFile decides from the callback's result whether the file is moved aside, copied or
// kept as it is. The map is swapped in only afterwards, under the lock, so readers never see a
// half-filled map.
void UserDefaults::load() {
    removeInterruptedSaves(m_filePath);
    static constexpr StoredFileOwner kOwner{"Settings", "starting from defaults", "changes made now last until quit"};
    QVariantMap loaded;
    const StoredFileLoad stored = loadStoredFile(m_filePath, kOwner, [&](const QByteArray& data) {
        loaded.clear(); // a file read again replaces what an earlier read gave
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
        const QJsonObject root = doc.object();
        const QJsonValue version = root.value(kFormatKey);
        const QJsonValue values = root.value("values");
        // The lookups above run even on a failed parse. doc.object() then gives an empty object,
        // so they do no harm, and this check decides.
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return StoredFileDecoding{StoredFileDecoding::undecodable, {}};
        // A numeric version above 1, e.g. 2, means a newer format: the file is kept untouched
        // instead of being treated as corrupt.
        if (version.isDouble() && version.toDouble() > kFormatVersion)
            return StoredFileDecoding{StoredFileDecoding::newer, {}};
        if (version.toDouble() != kFormatVersion || !values.isObject())
            return StoredFileDecoding{StoredFileDecoding::undecodable, {}};
        QStringList dropped;
        const QJsonObject members = values.toObject();
        for (auto it = members.begin(); it != members.end(); ++it) {
            // Bad values are skipped one by one; e.g. bad keys a and b give the text "2 value(s)
            // (a, b)".
            if (auto decoded = decode(it.value())) loaded.insert(it.key(), *decoded);
            else dropped.append(it.key());
        }
        if (dropped.isEmpty())
            return StoredFileDecoding{StoredFileDecoding::decoded, {}};
        return StoredFileDecoding{StoredFileDecoding::partlyDecoded,
                                  QStringLiteral("%1 value(s) (%2)")
                                      .arg(dropped.size())
                                      .arg(dropped.join(QStringLiteral(", ")))};
    });
    QMutexLocker lock(&m_mutex);
    // When the file's contents were not taken, the store starts empty even if the callback had
    // filled loaded.
    m_values = stored.contentsTaken ? loaded : QVariantMap();
    m_keptAsIs = stored.keptAsIs;
}

// Replaces both the map and m_keptAsIs with what the file holds now, so values that held for this
// run only are dropped.
void UserDefaults::reload() {
    load();
}

// The caller must hold m_mutex. While m_keptAsIs gives a reason, nothing is written, so a file
// from a newer version or one that cannot be read is never overwritten; the new value still stays
// in memory.
bool UserDefaults::saveLocked(QString* errorText) const {
    if (!m_keptAsIs.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("The settings file is left untouched because %1").arg(m_keptAsIs);
        return false;
    }
    QJsonObject members;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        members.insert(it.key(), *encode(it.value()));
    QJsonObject root{{kFormatKey, kFormatVersion}, {"values", members}};
    return saveStoredFile(m_filePath, QJsonDocument(root).toJson(QJsonDocument::Indented), errorText);
}

bool UserDefaults::contains(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

QVariant UserDefaults::value(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

QStringList UserDefaults::keys() const {
    QMutexLocker lock(&m_mutex);
    return m_values.keys();
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::Bool) return std::nullopt;
    return v.toBool();
}

std::optional<qint64> UserDefaults::integerValue(const QString& key) const {
    const QVariant v = value(key);
    // After normalisation every stored integer is a qint64, so checking LongLong alone covers
    // values set as int. A real such as 3.0 still counts as absent here.
    if (v.typeId() != QMetaType::LongLong) return std::nullopt;
    return v.toLongLong();
}

std::optional<double> UserDefaults::realValue(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::Double) return std::nullopt;
    return v.toDouble();
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
}

std::optional<QByteArray> UserDefaults::dataValue(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QByteArray) return std::nullopt;
    return v.toByteArray();
}

// An unencodable type returns false with no change and no announcement. When only the save fails,
// the map keeps the new value and changed is still announced, because the value holds for this
// run.
bool UserDefaults::setValue(const QString& key, const QVariant& value, QString* errorText) {
    if (!value.isValid()) return remove(key, errorText);
    auto encoded = encode(value);
    if (!encoded) return false;
    bool written = false;
    {
        // Normalise through the stored form so reads give the same types as
        // after a reload (int -> qint64, QStringList -> QVariantList, ...).
        const QVariant normalised = *decode(*encoded);
        QMutexLocker lock(&m_mutex);
        m_values.insert(key, normalised);
        written = saveLocked(errorText);
    }
    // Emitted after the lock is released, so a slot called directly can read the store without
    // blocking on the non-recursive mutex.
    announce(key);
    return written;
}

bool UserDefaults::remove(const QString& key, QString* errorText) {
    bool written = false;
    {
        QMutexLocker lock(&m_mutex);
        // Removing an absent key writes nothing, announces nothing and reports success.
        if (!m_values.remove(key)) return true;
        written = saveLocked(errorText);
    }
    announce(key);
    return written;
}

// From another thread the signal is queued to this object's thread. The lambda captures key by
// value, because the caller's string may be gone by the time it runs.
void UserDefaults::announce(const QString& key) {
    if (QThread::currentThread() == thread()) {
        emit changed(key);
    } else {
        QMetaObject::invokeMethod(this, [this, key] { emit changed(key); }, Qt::QueuedConnection);
    }
}
