/*
 * JSON helpers for the community records: strict decoding of a reply body into any record with
 * fromJson, plus time and compact encoders.
 */
#pragma once

#include "community/service/community_result.h"
#include "platform/strict_json.h"
#include "platform/strict_json_text.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace CommunityJson {

// Decodes a reply body as record T, or the decoding failure.
template <typename T>
CommunityResult<T> decode(const QByteArray& body) {
    QString problem;
    const std::optional<QJsonObject> object = parseStrictJsonObject(body, &problem);
    if (!object) return CommunityServiceError::decoding(problem);
    StrictJsonReader reader(*object);
    T value = T::fromJson(reader);
    // fromJson always returns a value; only the reader's failure state tells that the record was
    // malformed.
    if (reader.failed()) return CommunityServiceError::decoding(reader.problem());
    return value;
}

QJsonValue time(const QDateTime& t);
QByteArray compact(const QJsonObject& object);

}  // namespace CommunityJson
