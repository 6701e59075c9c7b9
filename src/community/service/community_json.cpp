#include "community/service/community_json.h"

#include <cmath>

CommunityJsonReader::CommunityJsonReader(QJsonObject object)
    : CommunityJsonReader(std::move(object), QString(), std::make_shared<QString>()) {}

CommunityJsonReader::CommunityJsonReader(QJsonObject object, QString path, std::shared_ptr<QString> problem)
    : m_object(std::move(object)), m_path(std::move(path)), m_problem(std::move(problem)) {}

CommunityJsonReader CommunityJsonReader::child(const QJsonObject& object, const QString& key) const {
    return CommunityJsonReader(object, m_path.isEmpty() ? key : m_path + u'.' + key, m_problem);
}

void CommunityJsonReader::fail(const QString& key, const QString& problem) {
    if (failed()) return;
    const QString where = m_path.isEmpty() ? key : m_path + u'.' + key;
    *m_problem = QStringLiteral("The value for the key \"%1\" %2.").arg(where, problem);
}

std::optional<QJsonValue> CommunityJsonReader::required(const char* key, const char* typeName) {
    if (failed()) return std::nullopt;
    const QJsonValue v = m_object.value(QLatin1String(key));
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

std::optional<qint64> CommunityJsonReader::asInteger(const QJsonValue& v) const {
    // Qt keeps whole numbers that fit in 64 bits as integers; anything
    // fractional or too large to be exact arrives as a double.
    if (!v.isDouble()) return std::nullopt;
    const QVariant variant = v.toVariant();
    if (variant.typeId() != QMetaType::LongLong) return std::nullopt;
    return variant.toLongLong();
}

QString CommunityJsonReader::string(const char* key) {
    const auto v = required(key, "a text");
    if (!v) return {};
    if (!v->isString()) {
        fail(QString::fromLatin1(key), QStringLiteral("is not a text"));
        return {};
    }
    return v->toString();
}

qint64 CommunityJsonReader::integer(const char* key) {
    const auto v = required(key, "an integer");
    if (!v) return 0;
    const auto n = asInteger(*v);
    if (!n) fail(QString::fromLatin1(key), QStringLiteral("is not a 64-bit integer"));
    return n.value_or(0);
}

bool CommunityJsonReader::flag(const char* key) {
    const auto v = required(key, "a flag");
    if (!v) return false;
    if (!v->isBool()) fail(QString::fromLatin1(key), QStringLiteral("is not a flag"));
    return v->toBool();
}

QDateTime CommunityJsonReader::time(const char* key) {
    const auto v = required(key, "a time");
    if (!v) return {};
    if (const auto whole = asInteger(*v)) return QDateTime::fromMSecsSinceEpoch(*whole, Qt::UTC);
    const double ms = v->toDouble();
    constexpr double limit = 9.0e15;  // far beyond any date the service sends
    if (!v->isDouble() || !std::isfinite(ms) || std::fabs(ms) > limit) {
        fail(QString::fromLatin1(key), QStringLiteral("is not a time in milliseconds"));
        return {};
    }
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(ms)), Qt::UTC);
}

std::optional<QString> CommunityJsonReader::optionalString(const char* key) {
    const QJsonValue v = m_object.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    return string(key);
}

std::optional<qint64> CommunityJsonReader::optionalInteger(const char* key) {
    const QJsonValue v = m_object.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    return integer(key);
}

std::optional<QJsonObject> CommunityJsonReader::requiredObject(const char* key) {
    const auto v = required(key, "an object");
    if (!v) return std::nullopt;
    if (!v->isObject()) {
        fail(QString::fromLatin1(key), QStringLiteral("is not an object"));
        return std::nullopt;
    }
    return v->toObject();
}

std::optional<QJsonArray> CommunityJsonReader::requiredArray(const char* key) {
    const auto v = required(key, "a list");
    if (!v) return std::nullopt;
    if (!v->isArray()) {
        fail(QString::fromLatin1(key), QStringLiteral("is not a list"));
        return std::nullopt;
    }
    return v->toArray();
}

namespace CommunityJson {

std::optional<QJsonObject> parseObject(const QByteArray& body, QString* problem) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        *problem = QStringLiteral("The data is not valid JSON (%1 at offset %2).")
                       .arg(error.errorString())
                       .arg(error.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        *problem = QStringLiteral("The data is not a JSON object.");
        return std::nullopt;
    }
    return document.object();
}

QJsonValue time(const QDateTime& t) {
    return QJsonValue(qint64(t.toMSecsSinceEpoch()));
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace CommunityJson
