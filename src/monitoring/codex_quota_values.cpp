/*
 * Turns loosely typed JSON values from the rate-limit payload into numbers and display texts.
 * Numbers come from JSON numbers or from whole-string C-locale parses, and integers stay exact
 * where they fit. Objects and arrays are written as compact JSON with keys in code-point order and
 * numbers in shortest fixed notation, so the same value always gives the same text. The credits,
 * extra-quota and reset-card helpers build on these and search keys in that same order.
 */
#include "monitoring/codex_quota_values.h"

#include "monitoring/value_texts.h"

#include <QJsonArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale.h>
#include <stdlib.h>

namespace CodexQuotaValues {
namespace {

QString notReported() { return QString::fromLatin1(kNotReportedText); }

// strtod in the C locale, whatever locale the process runs in.
double cLocaleStrtod(const char* text, char** end) {
    // Made once and never freed, so "1.5" parses the same even when the process runs under a
    // locale with a decimal comma.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(text, end, cLocale);
}

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The exact integer a JSON number holds, when it is a whole number that fits.
std::optional<qint64> wholeJsonNumber(const QJsonValue& value) {
    if (!std::isfinite(value.toDouble()))
        return std::nullopt; // toInteger would turn these into garbage
    // toInteger returns its default unless the number is whole and fits, so
    // two different defaults tell the cases apart without losing precision.
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
    // 3.0 gives 3 both times; 3.5 or 1e300 gives 0 and 1, so nothing.
    if (a == b)
        return a;
    return std::nullopt;
}

// Code-point order for UTF-16 text: surrogates sort after U+E000..U+FFFF.
int codePointRank(char16_t unit) {
    // Surrogates 0xD800..0xDFFF move up to 0xF800..0xFFFF, and 0xE000..0xFFFF move down to
    // 0xD800..0xF7FF. A pair encoding U+10000 or above therefore sorts after U+FFFF, as it does by
    // code point, though its first unit is smaller.
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return unit + 0x2000;
    if (unit >= 0xE000)
        return unit - 0x800;
    return unit;
}

bool codePointLess(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x != y)
            return codePointRank(x) < codePointRank(y);
    }
    return a.size() < b.size();
}

QByteArray numberText(const QJsonValue& value) {
    // Whole numbers that fit print as integers: 2.0 gives "2". Others give fixed digits: 0.1 gives
    // "0.1" and 1e-7 gives "0.0000001". A NaN or infinity gives empty text, which callers turn
    // into null or the not-reported text.
    if (const auto whole = wholeJsonNumber(value))
        return QByteArray::number(*whole);
    const double d = value.toDouble();
    if (!std::isfinite(d))
        return {};
    // Plain decimal digits, never an exponent: the shortest text that reads
    // back as the same double. The longest finite ones (about 1e308, or the
    // smallest subnormal with its 324 places) stay well under 400 characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
    return QByteArray(buffer, result.ptr - buffer);
}

void appendJsonString(QByteArray& out, const QString& text) {
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Compact JSON with keys in ascending order. A number that is not finite
// has no JSON form and is written as null.
void appendCompactJson(QByteArray& out, const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        break;
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double: {
        const QByteArray number = numberText(value);
        out += number.isEmpty() ? QByteArray("null") : number;
        break;
    }
    case QJsonValue::String:
        appendJsonString(out, value.toString());
        break;
    case QJsonValue::Array: {
        out += '[';
        bool first = true;
        for (const QJsonValue& element : value.toArray()) {
            if (!first)
                out += ',';
            first = false;
            appendCompactJson(out, element);
        }
        out += ']';
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        out += '{';
        bool first = true;
        for (const QString& key : sortedKeys(object)) {
            if (!first)
                out += ',';
            first = false;
            appendJsonString(out, key);
            out += ':';
            appendCompactJson(out, object.value(key));
        }
        out += '}';
        break;
    }
    }
}

bool isSkippedResetKey(const QString& lowercasedKey) {
    // These two keys are left out of both the reset-card search and the extra-quota listing;
    // callers pass the key already lowercased.
    return lowercasedKey == QLatin1String("resets_at") ||
           lowercasedKey == QLatin1String("rate_limit_reached_type");
}

bool mentionsResetAndCard(const QString& text) {
    // Both words must appear, anywhere and case-sensitively; callers pass lowercased text.
    return text.contains(QLatin1String("reset")) && text.contains(QLatin1String("card"));
}

} // namespace

QStringList sortedKeys(const QJsonObject& object) {
    QStringList keys = object.keys();
    std::sort(keys.begin(), keys.end(), codePointLess);
    return keys;
}

std::optional<double> numberValue(const QJsonValue& value) {
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    const QByteArray text = value.toString().toUtf8();
    // The empty check comes first, so front() is never read on empty text; leading whitespace is
    // refused because strtod would skip it.
    if (text.isEmpty() || isCSpace(text.front()))
        return std::nullopt;
    char* end = nullptr;
    const double number = cLocaleStrtod(text.constData(), &end);
    // The whole string must be consumed: "42.5" gives 42.5, while "42 " and "1,5" give nothing.
    // strtod also reads forms such as "nan" and "inf", so a string can yield NaN.
    if (end != text.constData() + text.size())
        return std::nullopt;
    return number;
}

std::optional<qint64> integerValue(const QJsonValue& value) {
    if (value.isDouble()) {
        if (const auto whole = wholeJsonNumber(value))
            return whole;
        // A fractional number is truncated toward zero: 2.9 gives 2, -2.9 gives -2.
        const double truncated = std::trunc(value.toDouble());
        // 2^63 itself does not fit; a NaN fails both tests.
        if (!(truncated >= -9223372036854775808.0 && truncated < 9223372036854775808.0))
            return std::nullopt;
        return qint64(truncated);
    }
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-'))) {
        negative = text.front() == QLatin1Char('-');
        i = 1;
    }
    // An empty string or a bare sign gives nothing; only ASCII digits may follow the sign.
    if (i == text.size())
        return std::nullopt;
    // Accumulate toward the sign so that the most negative value fits.
    qint64 result = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // "-9223372036854775808" ends exactly at the minimum this way, while accumulating upward
        // would overflow one short of it; any overflow gives nothing.
        if (__builtin_mul_overflow(result, qint64(10), &result) ||
            (negative ? __builtin_sub_overflow(result, qint64(digit), &result)
                      : __builtin_add_overflow(result, qint64(digit), &result)))
            return std::nullopt;
    }
    return result;
}

// Strings stay as they are, bools become 1 or 0, numbers go through numberText and arrays and
// objects become compact JSON. Null, missing and non-finite numbers give the not-reported text.
QString jsonValueText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        const QByteArray number = numberText(value);
        return number.isEmpty() ? notReported() : QString::fromLatin1(number);
    }
    case QJsonValue::Array:
    case QJsonValue::Object: {
        QByteArray out;
        appendCompactJson(out, value);
        return QString::fromUtf8(out);
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return notReported();
}

QString creditsDescription(const QJsonValue& credits) {
    if (!credits.isObject())
        return notReported();
    const QJsonObject object = credits.toObject();
    const QJsonValue unlimited = object.value(QLatin1String("unlimited"));
    const QJsonValue hasCredits = object.value(QLatin1String("has_credits"));
    const QJsonValue balance = object.value(QLatin1String("balance"));
    // Checks run in this order: unlimited true beats everything, has_credits false beats a
    // balance, and a balance beats has_credits true. {has_credits:true, balance:5} gives "Balance:
    // 5" and {has_credits:false, balance:5} gives "No credits". Only real bools count.
    if (unlimited.isBool() && unlimited.toBool())
        return QStringLiteral("Unlimited credits");
    if (hasCredits.isBool() && !hasCredits.toBool())
        return QStringLiteral("No credits");
    if (!balance.isUndefined() && !balance.isNull())
        return QStringLiteral("Balance: ") + jsonValueText(balance);
    if (hasCredits.isBool() && hasCredits.toBool())
        return QStringLiteral("Credits available");
    return notReported();
}

QString extraQuotaDescription(const QJsonObject& payload) {
    QStringList parts;
    const QJsonValue secondary = payload.value(QLatin1String("secondary"));
    // A present, non-null secondary member is always the first part, as its compact text.
    if (!secondary.isUndefined() && !secondary.isNull())
        parts << QStringLiteral("secondary: ") + jsonValueText(secondary);
    // A found count gives one part with the two-language label and the number twice; the
    // key-by-key listing below is used only when no count is found.
    if (const auto count = resetCardCount(payload, {})) {
        const QString n = QString::number(*count);
        parts << QStringLiteral("重置卡: ") + n + QStringLiteral(" / Reset cards: ") + n;
    } else {
        for (const QString& key : sortedKeys(payload)) {
            const QString lowered = key.toLower();
            // Here a key needs only one of the two words, e.g. "card_balance" or "next_reset";
            // null members are left out.
            if (!lowered.contains(QLatin1String("reset")) && !lowered.contains(QLatin1String("card")))
                continue;
            if (isSkippedResetKey(lowered))
                continue;
            const QJsonValue member = payload.value(key);
            if (!member.isNull())
                parts << key + QStringLiteral(": ") + jsonValueText(member);
        }
    }
    return parts.isEmpty() ? notReported() : parts.join(QStringLiteral(" / "));
}

// Searches depth first over objects in code-point key order, carrying the path of lowercased keys.
// In {"reset_cards": {"remaining": "3"}}, "reset_cards" itself matches but is not an integer, so
// the search goes down. The path reset_cards_remaining with the count key "remaining" then gives
// 3. Arrays yield nothing: they fail integerValue and have no keys.
std::optional<qint64> resetCardCount(const QJsonValue& value, const QStringList& path) {
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (const QString& key : sortedKeys(object)) {
            const QString lowered = key.toLower();
            if (isSkippedResetKey(lowered))
                continue;
            QStringList childPath = path;
            childPath << lowered;
            const QJsonValue member = object.value(key);
            if (pathMentionsResetCard(childPath) && isResetCardCountKey(lowered)) {
                if (const auto count = integerValue(member))
                    return count;
            }
            if (const auto count = resetCardCount(member, childPath))
                return count;
        }
        return std::nullopt;
    }
    // A leaf counts only under a path that mentions both words and ends in a count-like key; the
    // top-level call with an empty path never does.
    if (path.isEmpty() || !pathMentionsResetCard(path) || !isResetCardCountKey(path.last()))
        return std::nullopt;
    return integerValue(value);
}

bool isResetCardCountKey(const QString& key) {
    // These are substring tests, so "remaining_cards" or "card_count" match, as does any key
    // ending in card or cards.
    return key.contains(QLatin1String("remaining")) || key.contains(QLatin1String("count")) ||
           key.contains(QLatin1String("available")) || key.contains(QLatin1String("balance")) ||
           key.endsWith(QLatin1String("cards")) || key.endsWith(QLatin1String("card"));
}

bool pathMentionsResetCard(const QStringList& path) {
    // The words may sit at different levels: the path reset, gift_card joins to "reset_gift_card"
    // and matches.
    return mentionsResetAndCard(path.join(QLatin1Char('_')));
}

} // namespace CodexQuotaValues
