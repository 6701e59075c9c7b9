#include "community/service/community_json.h"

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
