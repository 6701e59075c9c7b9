#pragma once

#include "community/service/community_result.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Strict reading of the service's JSON objects.
//
// A required key must be present with a value of its type (null is the wrong
// type); an optional key reads as absent when missing or null. Integers are
// 64-bit and kept exact; a fractional or out-of-range number is the wrong
// type. Times are milliseconds since 1970 (fractions allowed). Unknown keys
// are ignored. The first problem is kept; later reads give default values,
// so a record reads as a whole or not at all.
//
// A record type T supplies `static T fromJson(CommunityJsonReader&)`.
class CommunityJsonReader final {
public:
    explicit CommunityJsonReader(QJsonObject object);

    QString string(const char* key);
    qint64 integer(const char* key);
    bool flag(const char* key);
    QDateTime time(const char* key);

    std::optional<QString> optionalString(const char* key);
    std::optional<qint64> optionalInteger(const char* key);

    template <typename T>
    T object(const char* key) {
        std::optional<QJsonObject> o = requiredObject(key);
        if (!o) return T{};
        CommunityJsonReader nested = child(*o, key);
        return T::fromJson(nested);
    }

    template <typename T>
    std::optional<T> optionalObject(const char* key) {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return std::nullopt;
        return object<T>(key);
    }

    template <typename T>
    QList<T> list(const char* key) {
        std::optional<QJsonArray> array = requiredArray(key);
        QList<T> result;
        if (!array) return result;
        result.reserve(array->size());
        for (qsizetype i = 0; i < array->size() && !failed(); ++i) {
            const QString where = QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(i);
            if (!array->at(i).isObject()) {
                fail(where, QStringLiteral("is not an object"));
                break;
            }
            CommunityJsonReader nested = child(array->at(i).toObject(), where);
            result.append(T::fromJson(nested));
        }
        return result;
    }

    // Records a problem with a value, such as a text outside an enumeration.
    void fail(const QString& key, const QString& problem);

    bool failed() const { return !m_problem->isEmpty(); }
    QString problem() const { return *m_problem; }

private:
    CommunityJsonReader(QJsonObject object, QString path, std::shared_ptr<QString> problem);
    CommunityJsonReader child(const QJsonObject& object, const QString& key) const;
    std::optional<QJsonValue> required(const char* key, const char* typeName);
    std::optional<QJsonObject> requiredObject(const char* key);
    std::optional<QJsonArray> requiredArray(const char* key);
    std::optional<qint64> asInteger(const QJsonValue& v) const;

    QJsonObject m_object;
    QString m_path;
    std::shared_ptr<QString> m_problem;
};

namespace CommunityJson {

// Parses a reply body that must be one JSON object.
std::optional<QJsonObject> parseObject(const QByteArray& body, QString* problem);

// Decodes a reply body as record T, or the decoding failure.
template <typename T>
CommunityResult<T> decode(const QByteArray& body) {
    QString problem;
    const std::optional<QJsonObject> object = parseObject(body, &problem);
    if (!object) return CommunityServiceError::decoding(problem);
    CommunityJsonReader reader(*object);
    T value = T::fromJson(reader);
    if (reader.failed()) return CommunityServiceError::decoding(reader.problem());
    return value;
}

QJsonValue time(const QDateTime& t);
QByteArray compact(const QJsonObject& object);

}  // namespace CommunityJson
