#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <type_traits>

// The list built from a JSON array by an element reader that returns an
// optional element.
template <typename Decode>
using StrictJsonList = QList<typename std::invoke_result_t<Decode, QJsonValue>::value_type>;

// A JSON array whose elements are read by `decode`, which returns an optional
// element; absent when the value is not an array or one element fails.
template <typename Decode>
std::optional<StrictJsonList<Decode>> strictJsonList(const QJsonValue& value, Decode decode) {
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray items = value.toArray();
    StrictJsonList<Decode> elements;
    elements.reserve(items.size());
    for (const QJsonValue& item : items) {
        auto element = decode(item);
        if (!element)
            return std::nullopt;
        elements.append(std::move(*element));
    }
    return elements;
}

// Strict reading of the members of one JSON object, for every record the
// application decodes from the points service. The text itself is read by
// parseStrictJson (strict_json_text.h).
//
// A required key must be present with a value of its type (null is the wrong
// type); an optional key reads as absent when missing or null. Integers are
// whole numbers within 64 bits and kept exact; a fractional or out-of-range
// number is the wrong type. Times are milliseconds since 1970 (fractions
// allowed). Unknown keys are ignored. The first problem is kept, with the
// path of the key that caused it; later reads give default values, so the
// caller checks once at the end and a record reads as a whole or not at all.
//
// Records are read either by a type T with `static T fromJson(StrictJsonReader&)`
// (`object<T>`, `list<T>`) or by a function from a JSON value to an optional
// record (`record`, `list(key, decode)`).
class StrictJsonReader final {
public:
    explicit StrictJsonReader(QJsonObject object);
    // A value that is not an object fails at once.
    explicit StrictJsonReader(const QJsonValue& value);

    QString string(const char* key);
    qint64 integer(const char* key);
    bool flag(const char* key);
    QDateTime time(const char* key);

    std::optional<QString> optionalString(const char* key);
    std::optional<qint64> optionalInteger(const char* key);
    std::optional<bool> optionalFlag(const char* key);

    template <typename T>
    T object(const char* key) {
        std::optional<QJsonObject> o = requiredObject(key);
        if (!o) return T{};
        StrictJsonReader nested = child(*o, QString::fromLatin1(key));
        return T::fromJson(nested);
    }

    template <typename T>
    std::optional<T> optionalObject(const char* key) {
        if (isAbsent(key)) return std::nullopt;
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
            StrictJsonReader nested = child(array->at(i).toObject(), where);
            result.append(T::fromJson(nested));
        }
        return result;
    }

    // A list whose elements are read by `decode`; one element that fails
    // fails the reader.
    template <typename Decode>
    StrictJsonList<Decode> list(const char* key, Decode decode) {
        std::optional<QJsonArray> array = requiredArray(key);
        if (!array) return {};
        auto elements = strictJsonList(QJsonValue(*array), decode);
        if (!elements) fail(QString::fromLatin1(key), QStringLiteral("holds an element that cannot be read"));
        return elements.value_or(StrictJsonList<Decode>());
    }
    template <typename Decode>
    std::optional<StrictJsonList<Decode>> optionalList(const char* key, Decode decode) {
        if (isAbsent(key)) return std::nullopt;
        return list(key, decode);
    }

    // A nested record read by `decode`; a record that fails fails the reader.
    template <typename Decode>
    auto record(const char* key, Decode decode) {
        decltype(decode(QJsonValue())) decoded;
        const std::optional<QJsonValue> v = required(key, "a record");
        if (!v) return decoded;
        decoded = decode(*v);
        if (!decoded) fail(QString::fromLatin1(key), QStringLiteral("cannot be read"));
        return decoded;
    }
    template <typename Decode>
    auto optionalRecord(const char* key, Decode decode) {
        if (isAbsent(key)) return decltype(decode(QJsonValue()))();
        return record(key, decode);
    }

    // Records a problem with a value, such as a text outside an enumeration.
    void fail(const QString& key, const QString& problem);

    bool failed() const { return !m_problem->isEmpty(); }
    bool ok() const { return !failed(); }
    QString problem() const { return *m_problem; }

    // The whole number held by a JSON value, if it is one within 64 bits.
    static std::optional<qint64> wholeNumber(const QJsonValue& value);

private:
    StrictJsonReader(QJsonObject object, QString path, std::shared_ptr<QString> problem);
    StrictJsonReader child(const QJsonObject& object, const QString& key) const;
    bool isAbsent(const char* key) const;
    std::optional<QJsonValue> required(const char* key, const char* typeName);
    std::optional<QJsonObject> requiredObject(const char* key);
    std::optional<QJsonArray> requiredArray(const char* key);

    QJsonObject m_object;
    QString m_path;
    std::shared_ptr<QString> m_problem;
};

// The element readers for lists of plain JSON values.
std::optional<qint64> strictJsonInteger(const QJsonValue& value);
std::optional<QString> strictJsonText(const QJsonValue& value);
