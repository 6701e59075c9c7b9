#include "platform/strict_json_members.h"

#include "platform/strict_json_text.h"

#include <QByteArrayView>

#include <algorithm>
#include <vector>

namespace {

// Where one member is written: the whole of it, its name and its value.
struct MemberText {
    QByteArrayView whole;
    QByteArrayView name;
    QByteArrayView value;
};

// Finds where each member's name and value begin and end, judging nothing
// inside them. Each reader returns false with `problem()` set at the first
// fault of the frame; `problem()` stays empty when the text does not begin an
// object at all.
class ObjectFrame {
public:
    explicit ObjectFrame(QByteArrayView text) : m_text(text) {}

    bool split() {
        if (m_text.startsWith("\xEF\xBB\xBF")) return fail("a byte order mark");
        skipBlanks();
        if (!at('{')) return false;
        ++m_pos;
        skipBlanks();
        if (at('}')) return finish();
        for (;;) {
            const qsizetype nameStart = m_pos;
            if (!at('"')) return fail("a character where a member name belongs");
            if (!skipText()) return false;
            const QByteArrayView name = m_text.sliced(nameStart, m_pos - nameStart);
            skipBlanks();
            if (!at(':')) return fail("a member name without a colon");
            ++m_pos;
            skipBlanks();
            const qsizetype valueStart = m_pos;
            if (!skipValue()) return false;
            qsizetype valueEnd = m_pos;
            while (valueEnd > valueStart && isBlank(m_text[valueEnd - 1])) --valueEnd;
            m_members.append({m_text.sliced(nameStart, valueEnd - nameStart), name,
                              m_text.sliced(valueStart, valueEnd - valueStart)});
            if (at('}')) return finish();
            ++m_pos; // the comma
            skipBlanks();
        }
    }

    const QList<MemberText>& members() const { return m_members; }
    const QString& problem() const { return m_problem; }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    bool atEnd() const { return m_pos >= m_text.size(); }
    bool at(char c) const { return !atEnd() && m_text[m_pos] == c; }

    bool fail(const char* what) {
        m_problem = QStringLiteral("The data is not valid JSON (%1 at offset %2).")
                        .arg(QLatin1String(what))
                        .arg(std::min(m_pos, m_text.size()));
        return false;
    }

    void skipBlanks() {
        while (!atEnd() && isBlank(m_text[m_pos])) ++m_pos;
    }

    bool finish() {
        ++m_pos; // the closing brace
        skipBlanks();
        return atEnd() || fail("data after the value");
    }

    // A text from its opening quote to past its closing one; a backslash
    // always escapes the byte after it.
    bool skipText() {
        for (++m_pos; !atEnd(); ++m_pos) {
            if (m_text[m_pos] == '\\') {
                ++m_pos;
            } else if (m_text[m_pos] == '"') {
                ++m_pos;
                return true;
            }
        }
        return fail("an unfinished text");
    }

    // A member's value, up to the comma or the brace after it.
    bool skipValue() {
        std::vector<char> open; // '{' or '[' of each container around the position
        while (!atEnd()) {
            const char c = m_text[m_pos];
            if (c == '"') {
                if (!skipText()) return false;
                continue;
            }
            if (c == '{' || c == '[') {
                open.push_back(c);
            } else if (c == '}' || c == ']') {
                if (open.empty() && c == '}') return true;
                if (open.empty() || open.back() != (c == '}' ? '{' : '['))
                    return fail("a bracket that closes no object or array of its kind");
                open.pop_back();
            } else if (c == ',' && open.empty()) {
                return true;
            }
            ++m_pos;
        }
        return fail("an unfinished object or array");
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    QList<MemberText> m_members;
    QString m_problem;
};

} // namespace

std::optional<QList<StrictJsonMember>> readStrictJsonMembers(const QByteArray& text, QString* problem) {
    ObjectFrame frame(text);
    if (!frame.split()) {
        // With no frame problem the text holds no object at all: the whole
        // reading says what it holds instead.
        if (frame.problem().isEmpty()) (void)parseStrictJsonObject(text, problem);
        else if (problem) *problem = frame.problem();
        return std::nullopt;
    }
    QList<StrictJsonMember> members;
    members.reserve(frame.members().size());
    for (const MemberText& written : frame.members()) {
        StrictJsonMember member{written.whole.toByteArray(), {}, {}, {}};
        if (const auto name = parseStrictJsonValue(written.name, &member.problem)) {
            member.name = name->toString();
            member.value = parseStrictJsonValue(written.value, &member.problem);
        }
        members.append(std::move(member));
    }
    return members;
}
