#include "platform/strict_json.h"

StrictJsonReader::StrictJsonReader(const QJsonValue& value)
    : m_object(value.toObject()), m_ok(value.isObject()) {}

std::optional<qint64> StrictJsonReader::wholeNumber(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    // toInteger gives its fallback for fractions and values beyond 64 bits;
    // two different fallbacks tell those apart from a real number.
    const qint64 low = value.toInteger(0);
    if (low != value.toInteger(1))
        return std::nullopt;
    return low;
}

QJsonValue StrictJsonReader::required(const QString& key, QJsonValue::Type type) {
    const QJsonValue value = m_object.value(key);
    if (value.type() != type) {
        fail();
        return {};
    }
    return value;
}

QJsonValue StrictJsonReader::optional(const QString& key, QJsonValue::Type type) {
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        return QJsonValue(QJsonValue::Undefined);
    if (value.type() != type) {
        fail();
        return QJsonValue(QJsonValue::Undefined);
    }
    return value;
}

qint64 StrictJsonReader::integer(const QString& key) {
    const std::optional<qint64> number = wholeNumber(required(key, QJsonValue::Double));
    if (!number)
        fail();
    return number.value_or(0);
}

std::optional<qint64> StrictJsonReader::optionalInteger(const QString& key) {
    const QJsonValue value = optional(key, QJsonValue::Double);
    if (value.isUndefined())
        return std::nullopt;
    const std::optional<qint64> number = wholeNumber(value);
    if (!number)
        fail();
    return number;
}

QString StrictJsonReader::text(const QString& key) {
    return required(key, QJsonValue::String).toString();
}

std::optional<QString> StrictJsonReader::optionalText(const QString& key) {
    const QJsonValue value = optional(key, QJsonValue::String);
    if (value.isUndefined())
        return std::nullopt;
    return value.toString();
}

bool StrictJsonReader::boolean(const QString& key) {
    return required(key, QJsonValue::Bool).toBool();
}

std::optional<bool> StrictJsonReader::optionalBoolean(const QString& key) {
    const QJsonValue value = optional(key, QJsonValue::Bool);
    if (value.isUndefined())
        return std::nullopt;
    return value.toBool();
}

QJsonValue StrictJsonReader::value(const QString& key) {
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        fail();
    return value;
}

QJsonValue StrictJsonReader::optionalValue(const QString& key) {
    const QJsonValue value = m_object.value(key);
    if (value.isNull())
        return QJsonValue(QJsonValue::Undefined);
    return value;
}

std::optional<qint64> strictJsonInteger(const QJsonValue& value) {
    return StrictJsonReader::wholeNumber(value);
}

std::optional<QString> strictJsonText(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}
