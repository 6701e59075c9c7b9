#include "platform/strict_json_text.h"

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonParseError>
#include <QUtf8StringView>

#include <cctype>
#include <vector>

namespace {

// Far deeper than any reply or stored value, and below Qt's own limit, so
// this check is the one that decides.
constexpr std::size_t kMostNesting = 512;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// One pass over the text that checks the grammar without building anything.
// Containers are kept on an explicit stack, so deep nesting costs no call
// depth. Each reader returns false with `problem()` set at the first fault.
class StrictJsonGrammar {
public:
    explicit StrictJsonGrammar(QByteArrayView text) : m_text(text) {}

    bool check() {
        if (m_text.startsWith("\xEF\xBB\xBF")) return fail("a byte order mark");
        if (!QUtf8StringView(m_text).isValidUtf8()) {
            m_problem = QStringLiteral("The data is not valid UTF-8.");
            return false;
        }
        std::vector<char> open;  // '{' or '[' of each container around the position
        skipSpace();
        for (;;) {
            const std::size_t depth = open.size();
            if (!value(open)) return false;
            if (open.size() > depth) continue;  // a container opened: its first value is next
            // A value is complete: close the containers it ends, then find
            // where the next value begins.
            for (;;) {
                skipSpace();
                if (open.empty()) return atEnd() || fail("data after the value");
                if (atEnd()) return fail("an unfinished object or array");
                if (at(open.back() == '{' ? '}' : ']')) {
                    ++m_pos;
                    open.pop_back();
                    continue;
                }
                if (!at(',')) return fail("a character where a comma or the end of an object or array belongs");
                ++m_pos;
                skipSpace();
                if (open.back() == '{' && !key()) return false;
                break;
            }
        }
    }

    const QString& problem() const { return m_problem; }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    bool at(char c) const { return !atEnd() && m_text[m_pos] == c; }
    bool atDigit() const { return !atEnd() && isDigit(m_text[m_pos]); }

    bool fail(const char* what, qsizetype offset = -1) {
        m_problem = QStringLiteral("The data is not valid JSON (%1 at offset %2).")
                        .arg(QLatin1String(what))
                        .arg(offset < 0 ? m_pos : offset);
        return false;
    }

    void skipSpace() {
        while (at(' ') || at('\t') || at('\n') || at('\r')) ++m_pos;
    }

    // A scalar, or the opening of a container (pushed on `open`, and for an
    // object its first member name read); an empty container is read whole.
    bool value(std::vector<char>& open) {
        if (atEnd()) return fail("no value");
        const char c = m_text[m_pos];
        if (c == '{' || c == '[') {
            if (open.size() == kMostNesting) return fail("objects or arrays nested too deep");
            ++m_pos;
            skipSpace();
            if (at(c == '{' ? '}' : ']')) {
                ++m_pos;
                return true;
            }
            open.push_back(c);
            return c == '[' || key();
        }
        if (c == '"') return string();
        if (c == '-' || isDigit(c)) return number();
        for (const char* literal : {"true", "false", "null"}) {
            if (m_text.sliced(m_pos).startsWith(literal)) {
                m_pos += qsizetype(qstrlen(literal));
                return true;
            }
        }
        return fail("a character where a value belongs");
    }

    // An object's member name and its colon, up to its value.
    bool key() {
        if (!at('"')) return fail("a character where a member name belongs");
        if (!string()) return false;
        skipSpace();
        if (!at(':')) return fail("a member name without a colon");
        ++m_pos;
        skipSpace();
        return true;
    }

    bool string() {
        ++m_pos;  // the opening quote
        for (;;) {
            if (atEnd()) return fail("an unfinished text");
            const auto c = static_cast<unsigned char>(m_text[m_pos]);
            if (c == '"') {
                ++m_pos;
                return true;
            }
            if (c < 0x20) return fail("a control character in a text");
            if (c != '\\') {
                ++m_pos;  // UTF-8 was checked for the whole text
                continue;
            }
            const qsizetype escape = m_pos;
            if (m_pos + 1 < m_text.size() && QByteArrayView("\"\\/bfnrt").contains(m_text[m_pos + 1])) {
                m_pos += 2;
                continue;
            }
            const std::optional<char16_t> unit = unicodeEscape();
            if (!unit) return fail("an invalid escape", escape);
            if (isLowSurrogate(*unit)) return fail("half a surrogate pair", escape);
            if (isHighSurrogate(*unit)) {
                const std::optional<char16_t> low = unicodeEscape();
                if (!low || !isLowSurrogate(*low)) return fail("half a surrogate pair", escape);
            }
        }
    }

    // The UTF-16 unit of a "\uXXXX" at the position, which it then passes.
    std::optional<char16_t> unicodeEscape() {
        if (m_pos + 6 > m_text.size() || m_text[m_pos] != '\\' || m_text[m_pos + 1] != 'u') return std::nullopt;
        char16_t unit = 0;
        for (qsizetype i = m_pos + 2; i < m_pos + 6; ++i) {
            const char c = m_text[i];
            if (!isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
            unit = char16_t(unit * 16 + (isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10));
        }
        m_pos += 6;
        return unit;
    }

    // -? (0 | [1-9][0-9]*) (\.[0-9]+)? ([eE][+-]?[0-9]+)?
    bool number() {
        const qsizetype start = m_pos;
        if (at('-')) ++m_pos;
        if (at('0')) ++m_pos;
        else if (!skipDigits()) return fail("a number without digits");
        bool whole = true;
        if (at('.')) {
            whole = false;
            ++m_pos;
            if (!skipDigits()) return fail("a number without digits after its point");
        }
        if (at('e') || at('E')) {
            whole = false;
            ++m_pos;
            if (at('+') || at('-')) ++m_pos;
            if (!skipDigits()) return fail("a number without digits in its exponent");
        }
        if (whole) {
            bool fits = false;
            (void)m_text.sliced(start, m_pos - start).toLongLong(&fits);
            if (!fits) return fail("a whole number beyond 64 bits", start);
        }
        return true;
    }

    bool skipDigits() {
        const qsizetype start = m_pos;
        while (atDigit()) ++m_pos;
        return m_pos > start;
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    QString m_problem;
};

} // namespace

namespace {

// Why Qt refused text that the grammar allows, such as 1e400; `shift` is what
// was put before the text for Qt, taken off the offset it reports.
QString beyondQt(const QJsonParseError& error, int shift = 0) {
    return QStringLiteral("The data is not valid JSON (%1 at offset %2).")
        .arg(error.errorString())
        .arg(error.offset - shift);
}

} // namespace

std::optional<QJsonDocument> parseStrictJson(const QByteArray& text, QString* problem) {
    StrictJsonGrammar grammar(text);
    const bool grammatical = grammar.check();
    QString why = grammar.problem();
    if (grammatical) {
        QJsonParseError error{};
        QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error == QJsonParseError::NoError) return document;
        why = beyondQt(error);
    }
    if (problem) *problem = why;
    return std::nullopt;
}

std::optional<QJsonValue> parseStrictJsonValue(QByteArrayView text, QString* problem) {
    StrictJsonGrammar grammar(text);
    if (!grammar.check()) {
        if (problem) *problem = grammar.problem();
        return std::nullopt;
    }
    // A document holds no lone scalar, so the value is read as an array's one element.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + text.toByteArray() + "]", &error);
    if (error.error != QJsonParseError::NoError) {
        if (problem) *problem = beyondQt(error, 1);
        return std::nullopt;
    }
    return document.array().at(0);
}

std::optional<QJsonObject> parseStrictJsonObject(const QByteArray& text, QString* problem) {
    const std::optional<QJsonDocument> document = parseStrictJson(text, problem);
    if (!document) return std::nullopt;
    if (!document->isObject()) {
        if (problem) *problem = QStringLiteral("The data is not a JSON object.");
        return std::nullopt;
    }
    return document->object();
}
