/*
 * Shared JSON helpers: times as integer milliseconds since the epoch, and compact text.
 */
#include "community/service/community_json.h"

namespace CommunityJson {

QJsonValue time(const QDateTime& t) {
    return QJsonValue(qint64(t.toMSecsSinceEpoch()));
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace CommunityJson
