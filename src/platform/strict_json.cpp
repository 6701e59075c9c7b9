/*
 * Reads the members of one JSON object strictly, keeping only the first problem found. A reader
 * and every child made for a nested object share one problem string through a shared pointer, so a
 * failure deep inside a record fails the whole record. Each child carries a dotted path such as
 * "a.b" or "items[2].id", used in the message. Every typed read goes through `required`, which
 * tells a missing key from a null one, and then checks the type. Once a problem is set, reads
 * return default values. The optional reads treat a missing or null key as absent before they
 * delegate.
 */
#include "platform/strict_json.h"

#include <QCborValue>

#include <cmath>

StrictJsonReader::StrictJsonReader(QJsonObject object)
    : StrictJsonReader(std::move(object), QString(), std::make_shared<QString>()) {}

// The delegated constructor has already read an empty object; the problem is set afterwards, so
// every later read of this reader returns its default.
StrictJsonReader::StrictJsonReader(const QJsonValue& value) : StrictJsonReader(value.toObject()) {
    if (!value.isObject())
        *m_problem = QStringLiteral("The data is not a JSON object.");
}

StrictJsonReader::StrictJsonReader(QJsonObject object, QString path, std::shared_ptr<QString> problem)
    : m_object(std::move(object)), m_path(std::move(path)), m_problem(std::move(problem)) {}

StrictJsonReader StrictJsonReader::child(const QJsonObject& object, const QString& key) const {
    // The problem pointer is passed on rather than copied, so a failure in the child shows in the
    // parent: with path "a" and key "b", the child's path is "a.b".
    return StrictJsonReader(object, m_path.isEmpty() ? key : m_path + u'.' + key, m_problem);
}

std::optional<qint64> StrictJsonReader::wholeNumber(const QJsonValue& value) {
    // Qt holds a whole number within 64 bits as an exact integer.
    const QCborValue number = QCborValue::fromJsonValue(value);
    if (number.isInteger()) return number.toInteger();
    // A double is a 64-bit integer only when whole and below 2^63 in
    // magnitude: -2^63 as a double is what numbers just beyond the range
    // round to, so it is no exact reading of one.
    const double d = number.toDouble();
    // Worked cases: 1.5 fails the trunc test; 1e19 fails the magnitude test; NaN also fails,
    // because `!(NaN < x)` is true.
    if (!number.isDouble() || d != std::trunc(d) || !(std::fabs(d) < 0x1p63)) return std::nullopt;
    return qint64(d);
}

void StrictJsonReader::fail(const QString& key, const QString& problem) {
    // Only the first problem is kept, so the message names the earliest fault.
    if (failed()) return;
    const QString where = m_path.isEmpty() ? key : m_path + u'.' + key;
    *m_problem = QStringLiteral("The value for the key \"%1\" %2.").arg(where, problem);
}

bool StrictJsonReader::isAbsent(const char* key) const {
    const QJsonValue v = m_object.value(QLatin1String(key));
    return v.isUndefined() || v.isNull();
}

std::optional<QJsonValue> StrictJsonReader::required(const char* key, const char* typeName) {
    if (failed()) return std::nullopt;
    const QJsonValue v = m_object.value(QLatin1String(key));
    // A missing key gets its own message, distinct from the null case that goes through `fail`.
    // The check of `failed()` above keeps an earlier problem from being overwritten.
    if (v.isUndefined()) {
        const QString where = m_path.isEmpty() ? QString::fromLatin1(key) : m_path + u'.' + QLatin1String(key);
        *m_problem = QStringLiteral("No value for the key \"%1\".").arg(where);
        return std::nullopt;
    }
    if (v.isNull()) {
        fail(QString::fromLatin1(key), QStringLiteral("is null where %1 is expected").arg(QLatin1String(typeName)));
        return std::nullopt;
    }
    return v;
}

QString StrictJsonReader::string(const char* key) {
    const auto v = required(key, "a text");
    if (!v) return {};
    if (!v->isString()) {
        fail(QString::fromLatin1(key), QStringLiteral("is not a text"));
        return {};
    }
    return v->toString();
}

qint64 StrictJsonReader::integer(const char* key) {
    const auto v = required(key, "an integer");
    if (!v) return 0;
    const auto n = wholeNumber(*v);
    if (!n) fail(QString::fromLatin1(key), QStringLiteral("is not a 64-bit integer"));
    return n.value_or(0);
}

bool StrictJsonReader::flag(const char* key) {
    const auto v = required(key, "a flag");
    if (!v) return false;
    if (!v->isBool()) fail(QString::fromLatin1(key), QStringLiteral("is not a flag"));
    return v->toBool();
}

QDateTime StrictJsonReader::time(const char* key) {
    const auto v = required(key, "a time");
    if (!v) return {};
    // Whole numbers are read exactly first. A fractional value is floored, so 1500.7 gives 1500
    // and -0.5 gives -1, a moment before 1970.
    if (const auto whole = wholeNumber(*v)) return QDateTime::fromMSecsSinceEpoch(*whole, Qt::UTC);
    const double ms = v->toDouble();
    constexpr double limit = 9.0e15;  // far beyond any date the service sends
    // A string, NaN, an infinity or a magnitude above 9e15 all fail.
    if (!v->isDouble() || !std::isfinite(ms) || std::fabs(ms) > limit) {
        fail(QString::fromLatin1(key), QStringLiteral("is not a time in milliseconds"));
        return {};
    }
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(ms)), Qt::UTC);
}

std::optional<QString> StrictJsonReader::optionalString(const char* key) {
    // Only a missing or null key counts as absent; a present value of the wrong type still fails
    // through `string`.
    if (isAbsent(key)) return std::nullopt;
    return string(key);
}

std::optional<qint64> StrictJsonReader::optionalInteger(const char* key) {
    if (isAbsent(key)) return std::nullopt;
    return integer(key);
}

std::optional<bool> StrictJsonReader::optionalFlag(const char* key) {
    if (isAbsent(key)) return std::nullopt;
    return flag(key);
}

std::optional<QJsonObject> StrictJsonReader::requiredObject(const char* key) {
    const auto v = required(key, "an object");
    if (!v) return std::nullopt;
    if (!v->isObject()) {
        fail(QString::fromLatin1(key), QStringLiteral("is not an object"));
        return std::nullopt;
    }
    return v->toObject();
}

std::optional<QJsonArray> StrictJsonReader::requiredArray(const char* key) {
    const auto v = required(key, "a list");
    if (!v) return std::nullopt;
    if (!v->isArray()) {
        fail(QString::fromLatin1(key), QStringLiteral("is not a list"));
        return std::nullopt;
    }
    return v->toArray();
}

std::optional<qint64> strictJsonInteger(const QJsonValue& value) {
    // Exposed for element readers passed to `strictJsonList` or `list(key, decode)`.
    return StrictJsonReader::wholeNumber(value);
}

std::optional<QString> strictJsonText(const QJsonValue& value) {
    // Nothing is converted: a number is no text here.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}
