#include "dashboard/model/cockpit_text.h"

#include <QFontMetricsF>
#include <QCache>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

PaintedTextLog* g_activeLog = nullptr;

// The key of the caches below. A font is hashed and compared by what it
// asks for, which costs far less than spelling out its key.
struct FontText {
    QFont font;
    QString text;
    bool operator==(const FontText&) const = default;
};
size_t qHash(const FontText& key, size_t seed = 0) { return qHashMulti(seed, key.font, key.text); }

// One line of text laid out once for a font and a scale of the painter.
// Main thread only, like painting.
const QStaticText& cachedLine(const QString& text, const QFont& font, double scale = 1.0) {
    static QCache<std::pair<FontText, double>, QStaticText> cache(1024);
    const std::pair<FontText, double> key{{font, text}, scale};
    if (QStaticText* hit = cache.object(key)) return *hit;
    auto* line = new QStaticText(text);
    line->setTextFormat(Qt::PlainText);
    line->setPerformanceHint(QStaticText::AggressiveCaching);
    line->prepare(QTransform::fromScale(scale, scale), font);
    cache.insert(key, line);
    return *cache.object(key);
}

// Lines of `text` broken to `width`; the last line holds the rest.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int maxLines) {
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        if (lines.size() == maxLines - 1) {
            lines.append(text.mid(line.textStart()));
            break;
        }
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

bool fits(const QString& text, const QFont& font, double width, int maxLines) {
    const QFontMetricsF metrics(font);
    if (maxLines <= 1) return metrics.horizontalAdvance(text) <= width;
    const QStringList lines = wrappedLines(text, font, width, maxLines);
    return lines.isEmpty() || metrics.horizontalAdvance(lines.last().trimmed()) <= width;
}

// Text measurements, by font and text: cards ask for the same few many
// times a frame, and shaping a text afresh costs more than drawing it.
// Main thread only, like painting.
double measured(const QFont& font, const QString& text, bool lineHeight) {
    static QHash<FontText, double> widths;
    static QHash<QFont, double> heights;
    if (lineHeight) {
        if (const auto hit = heights.constFind(font); hit != heights.constEnd()) return *hit;
        return heights.insert(font, QFontMetricsF(font).height()).value();
    }
    const FontText key{font, text};
    if (const auto hit = widths.constFind(key); hit != widths.constEnd()) return *hit;
    if (widths.size() > 4096) widths.clear();  // texts of values come and go
    return widths.insert(key, QFontMetricsF(font).horizontalAdvance(text)).value();
}

// `text` with its parts on lines of their own when it does not fit on one
// line and may take more (QTextLayout breaks at a line separator).
QString partsOnLines(const QString& text, const QFont& font, double width, const TextLayout& layout) {
    if (layout.maxLines <= 1 || layout.partSeparator.isEmpty() || !text.contains(layout.partSeparator) ||
        textWidth(font, text) <= width)
        return text;
    QString broken = text;
    broken.replace(layout.partSeparator, QString(QChar::LineSeparator));
    return broken;
}

// The scale at which every part of `text` fits a line of `width` whole.
// A figure cut short reads wrong ("5h Not rep…"), so a text broken into
// its parts lets them shrink as far as that, a little past its minimum
// where the desktop's font runs wide, but no further than kPartsFloor.
constexpr double kPartsFloor = 0.6;
double wholePartsScale(const QString& text, const QFont& font, double width, const TextLayout& layout) {
    const QStringList parts = text.split(layout.partSeparator);
    if (parts.size() > std::max(1, layout.maxLines)) return layout.minimumScale;
    double widest = 0;
    for (const QString& part : parts) widest = std::max(widest, textWidth(font, part.trimmed()));
    return widest > 0 ? std::clamp((width - 0.5) / widest, kPartsFloor, 1.0) : 1.0;
}

}  // namespace

double textLineHeight(const QFont& font, int lines) { return std::ceil(measured(font, QString(), true) * lines); }

double textWidth(const QFont& font, const QString& text) { return measured(font, text, false); }

std::optional<RowShare> shareRow(const QString& title, const QFont& titleFont, double titleMinimumScale,
                                 const QString& value, const QFont& valueFont, double valueMinimumScale, double gap,
                                 double width) {
    const double titleNatural = textWidth(titleFont, title), valueNatural = textWidth(valueFont, value);
    const double room = width - gap;
    if (titleNatural + valueNatural <= room) return RowShare{titleNatural, room - titleNatural};
    const double titleLeast = titleNatural * titleMinimumScale, valueLeast = valueNatural * valueMinimumScale;
    if (titleLeast + valueLeast > room) return std::nullopt;
    // The value shrinks first; the title gives up what the value still needs.
    const double titleWidth = std::min(titleNatural, room - valueLeast);
    return RowShare{titleWidth, room - titleWidth};
}

namespace {

// How a text that does not fit on one line at full size is drawn: the
// scale it shrinks to and its lines, the last one elided. Kept by font,
// text, width and layout, since wrapping and fitting shape the text afresh
// several times. Main thread only, like painting.
struct TextPlan {
    double scale = 1.0;
    QStringList lines;
};

struct PlanKey {
    FontText fontText;
    double width;
    int maxLines;
    double minimumScale;
    Qt::TextElideMode elide;
    QString partSeparator;
    bool operator==(const PlanKey&) const = default;
};
size_t qHash(const PlanKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.fontText, key.width, key.maxLines, key.minimumScale, int(key.elide),
                      key.partSeparator);
}

const TextPlan& plannedText(const QString& whole, const QFont& font, double rectWidth, const TextLayout& layout) {
    static QCache<PlanKey, TextPlan> cache(512);
    const int maxLines = std::max(1, layout.maxLines);
    const PlanKey key{{font, whole}, rectWidth, maxLines, layout.minimumScale, layout.elide, layout.partSeparator};
    if (const TextPlan* hit = cache.object(key)) return *hit;

    const QString text = partsOnLines(whole, font, rectWidth, layout);
    // Shrink: find the largest scale (down to the minimum) at which the text
    // fits in the width; the painter is scaled so fractional sizes stay exact.
    auto* plan = new TextPlan;
    double& scale = plan->scale;
    if (!fits(text, font, rectWidth, maxLines) && layout.minimumScale < 1.0) {
        if (maxLines == 1) {
            scale = std::max(layout.minimumScale, rectWidth / textWidth(font, text));
        } else {
            for (scale = 0.96; scale > layout.minimumScale; scale -= 0.04)
                if (fits(text, font, rectWidth / scale, maxLines)) break;
            scale = std::max(scale, layout.minimumScale);
            if (text != whole && !fits(text, font, rectWidth / scale, maxLines))
                scale = std::min(scale, wholePartsScale(whole, font, rectWidth, layout));
        }
    }
    const double width = rectWidth / scale;

    QStringList& lines = plan->lines;
    lines = maxLines == 1 ? QStringList{text} : wrappedLines(text, font, width, maxLines);
    if (!lines.isEmpty()) {
        // More parts than lines: the rest share the last line, cut if need be.
        lines.last().replace(QChar::LineSeparator, QLatin1Char(' '));
        lines.last() = QFontMetricsF(font).elidedText(lines.last().trimmed(), layout.elide, width);
    }
    // A wrapped line keeps the blank it broke at; it takes no room.
    for (QString& line : lines) line = line.trimmed();
    cache.insert(key, plan);
    return *cache.object(key);
}

}  // namespace

void drawCockpitText(QPainter& painter, const QRectF& rect, const QString& whole, const QFont& font,
                     const QColor& color, const TextLayout& layout) {
    if (whole.isEmpty() || rect.width() <= 0) return;
    PaintedTextLog::record(whole);

    // Most texts fit on one line at full size: those are drawn from a cache
    // of laid-out texts, so an unchanged text costs no shaping on a repaint.
    const QFontMetricsF metrics(font);
    const Qt::Alignment horizontal = layout.alignment & Qt::AlignHorizontal_Mask;
    const double lineHeight = metrics.height();
    const QStaticText& line = cachedLine(whole, font);
    const double natural = line.size().width();
    if (natural <= rect.width()) {
        double top = rect.top();
        if (layout.alignment & Qt::AlignVCenter) top += (rect.height() - lineHeight) / 2;
        else if (layout.alignment & Qt::AlignBottom) top += rect.height() - lineHeight;
        double left = rect.left();
        if (horizontal & Qt::AlignRight) left = rect.right() - natural;
        else if (horizontal & Qt::AlignHCenter) left += (rect.width() - natural) / 2;
        painter.setFont(font);
        painter.setPen(color);
        painter.drawStaticText(QPointF(left, top + (lineHeight - line.size().height()) / 2), line);
        return;
    }

    const TextPlan& plan = plannedText(whole, font, rect.width(), layout);
    if (plan.lines.isEmpty()) return;
    const double width = rect.width() / plan.scale;
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    const double blockHeight = lineHeight * plan.lines.size() * plan.scale;
    double top = rect.top();
    if (layout.alignment & Qt::AlignVCenter) top += (rect.height() - blockHeight) / 2;
    else if (layout.alignment & Qt::AlignBottom) top += rect.height() - blockHeight;
    painter.translate(rect.left(), top);
    painter.scale(plan.scale, plan.scale);
    for (qsizetype i = 0; i < plan.lines.size(); ++i) {
        // Placed by the font's measures, in the painter's unscaled units.
        const double lineWidth = textWidth(font, plan.lines[i]);
        double left = 0;
        if (horizontal & Qt::AlignRight) left = width - lineWidth;
        else if (horizontal & Qt::AlignHCenter) left = (width - lineWidth) / 2;
        painter.drawStaticText(QPointF(left, lineHeight * i), cachedLine(plan.lines[i], font, plan.scale));
    }
    painter.restore();
}

PaintedTextLog::PaintedTextLog() : m_outer(g_activeLog) { g_activeLog = this; }

PaintedTextLog::~PaintedTextLog() { g_activeLog = m_outer; }

void PaintedTextLog::record(const QString& text) {
    if (g_activeLog) g_activeLog->m_texts.append(text);
}
