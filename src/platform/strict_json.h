#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

// The list a StrictJsonReader builds with an element reader that returns an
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

// Reads the members of one JSON object by strict rules: a required member
// must be present, not null and of its JSON type; an optional member may be
// absent or null, otherwise it must be of its type. Members that are not read
// are ignored. Integers must be whole numbers within 64 bits. A violation does
// not stop the reads: it marks the reader failed, and the caller checks ok()
// once at the end and drops the whole value.
class StrictJsonReader final {
public:
    // A value that is not an object fails at once.
    explicit StrictJsonReader(const QJsonValue& value);

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }

    qint64 integer(const QString& key);
    std::optional<qint64> optionalInteger(const QString& key);
    QString text(const QString& key);
    std::optional<QString> optionalText(const QString& key);
    bool boolean(const QString& key);
    std::optional<bool> optionalBoolean(const QString& key);

    // A required array whose elements are read by `decode`, which returns an
    // optional element; one element that fails fails the reader.
    template <typename Decode>
    StrictJsonList<Decode> list(const QString& key, Decode decode) {
        auto elements = strictJsonList(required(key, QJsonValue::Array), decode);
        if (!elements)
            fail();
        return elements.value_or(StrictJsonList<Decode>());
    }
    template <typename Decode>
    std::optional<StrictJsonList<Decode>> optionalList(const QString& key, Decode decode) {
        const QJsonValue value = optional(key, QJsonValue::Array);
        if (value.isUndefined())
            return std::nullopt;
        auto elements = strictJsonList(value, decode);
        if (!elements)
            fail();
        return elements;
    }

    // A nested record read by `decode`, which returns an optional record; a
    // record that fails fails the reader.
    template <typename Decode>
    auto record(const QString& key, Decode decode) {
        auto decoded = decode(value(key));
        if (!decoded)
            fail();
        return decoded;
    }
    // The same for a member that may be absent or null.
    template <typename Decode>
    auto optionalRecord(const QString& key, Decode decode) {
        const QJsonValue member = optionalValue(key);
        decltype(decode(member)) decoded;
        if (member.isUndefined())
            return decoded;
        decoded = decode(member);
        if (!decoded)
            fail();
        return decoded;
    }

    // A required or optional member of any non-null type, for nested records.
    QJsonValue value(const QString& key);
    QJsonValue optionalValue(const QString& key);  // undefined when absent or null

    // The whole number held by a JSON value, if it is one within 64 bits.
    static std::optional<qint64> wholeNumber(const QJsonValue& value);

private:
    QJsonValue required(const QString& key, QJsonValue::Type type);
    QJsonValue optional(const QString& key, QJsonValue::Type type);

    QJsonObject m_object;
    bool m_ok = true;
};

// The element readers for lists of plain JSON values.
std::optional<qint64> strictJsonInteger(const QJsonValue& value);
std::optional<QString> strictJsonText(const QJsonValue& value);
