#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Coercions and texts for the loosely typed rate-limit payload of the Codex
// logs: a number may arrive as a JSON number or a numeric string, and several
// members are free-form objects. Every function is pure and total; none
// depends on the process locale. A missing member is passed as an undefined
// QJsonValue, which is distinct from a JSON null.
namespace CodexQuotaValues {

// A JSON number, or a string that is exactly one C-notation floating-point
// number (hexadecimal, "inf" and "nan" included); nothing for anything else,
// for a leading blank or for characters left over.
std::optional<double> numberValue(const QJsonValue& value);

// A JSON number truncated toward zero when it fits in 64 bits, or a string of
// an optional sign and decimal digits that fits; nothing for anything else.
std::optional<qint64> integerValue(const QJsonValue& value);

// "Not reported" for null, a string as it is, numbers in their shortest
// decimal form (whole values without a fraction), booleans as 1 and 0, and
// objects and arrays as compact JSON with keys in ascending order.
QString jsonValueText(const QJsonValue& value);

// "Unlimited credits", "No credits", "Balance: …", "Credits available" or
// "Not reported", from the payload's "credits" member.
QString creditsDescription(const QJsonValue& credits);

// The secondary window, the reset-card count or the reset- and card-related
// members of the payload, joined with " / "; "Not reported" when none.
QString extraQuotaDescription(const QJsonObject& payload);

// Depth-first search for the number of reset cards left; `path` holds the
// lower-cased keys that lead to `value`.
std::optional<qint64> resetCardCount(const QJsonValue& value, const QStringList& path);
bool isResetCardCountKey(const QString& lowercasedKey);
bool pathMentionsResetCard(const QStringList& path);

// The object's keys in ascending order of Unicode code points.
QStringList sortedKeys(const QJsonObject& object);

} // namespace CodexQuotaValues
