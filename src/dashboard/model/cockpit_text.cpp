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

// One line of text laid out once for a font. Main thread only, like painting.
const QStaticText& cachedLine(const QString& text, const QFont& font) {
    static QCache<QString, QStaticText> cache(1024);
    const QString key = font.key() + QLatin1Char('\n') + text;
    if (QStaticText* hit = cache.object(key)) return *hit;
    auto* line = new QStaticText(text);
    line->setTextFormat(Qt::PlainText);
    line->setPerformanceHint(QStaticText::AggressiveCaching);
    line->prepare(QTransform(), font);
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
    static QHash<QString, double> cache;
    QString key = font.key();
    key += lineHeight ? QLatin1Char('\v') : QLatin1Char('\n');
    key += text;
    if (const auto hit = cache.constFind(key); hit != cache.constEnd()) return *hit;
    if (cache.size() > 4096) cache.clear();  // texts of values come and go
    const QFontMetricsF metrics(font);
    return cache.insert(key, lineHeight ? metrics.height() : metrics.horizontalAdvance(text)).value();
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

    const QString text = partsOnLines(whole, font, rect.width(), layout);
    // Shrink: find the largest scale (down to the minimum) at which the text
    // fits in the width; the painter is scaled so fractional sizes stay exact.
    double scale = 1.0;
    const int maxLines = std::max(1, layout.maxLines);
    if (!fits(text, font, rect.width(), maxLines) && layout.minimumScale < 1.0) {
        if (maxLines == 1) {
            scale = std::max(layout.minimumScale, rect.width() / textWidth(font, text));
        } else {
            for (scale = 0.96; scale > layout.minimumScale; scale -= 0.04)
                if (fits(text, font, rect.width() / scale, maxLines)) break;
            scale = std::max(scale, layout.minimumScale);
            if (text != whole && !fits(text, font, rect.width() / scale, maxLines))
                scale = std::min(scale, wholePartsScale(whole, font, rect.width(), layout));
        }
    }
    const double width = rect.width() / scale;

    QStringList lines = maxLines == 1 ? QStringList{text} : wrappedLines(text, font, width, maxLines);
    if (lines.isEmpty()) return;
    // More parts than lines: the rest share the last line, cut if need be.
    lines.last().replace(QChar::LineSeparator, QLatin1Char(' '));
    lines.last() = metrics.elidedText(lines.last().trimmed(), layout.elide, width);

    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    const double blockHeight = lineHeight * lines.size() * scale;
    double top = rect.top();
    if (layout.alignment & Qt::AlignVCenter) top += (rect.height() - blockHeight) / 2;
    else if (layout.alignment & Qt::AlignBottom) top += rect.height() - blockHeight;
    painter.translate(rect.left(), top);
    painter.scale(scale, scale);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRectF lineRect(0, lineHeight * i, width, lineHeight);
        // A wrapped line keeps the blank it broke at; it takes no room.
        painter.drawText(lineRect, int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine, lines[i].trimmed());
    }
    painter.restore();
}

PaintedTextLog::PaintedTextLog() : m_outer(g_activeLog) { g_activeLog = this; }

PaintedTextLog::~PaintedTextLog() { g_activeLog = m_outer; }

void PaintedTextLog::record(const QString& text) {
    if (g_activeLog) g_activeLog->m_texts.append(text);
}
