/*
 * Wraps plain text with QTextLayout, both for a label widget and for free functions that measure,
 * draw or split the same text. layOut is the one place where lines are broken, so a height from
 * wrappedHeight matches what drawWrappedText paints and what wrappedLines returns. The label
 * caches the height for the last width it was asked about and clears that cache when the text or
 * font changes.
 */
#include "platform/ui/wrapping_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

// Lays the whole text out in `width`; returns its height.
qreal layOut(QTextLayout& layout, qreal width) {
    QTextOption option;
    // Lines break at word boundaries where they can, and inside a word only when that word alone
    // is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of 0 or less is treated as 1 pixel.
        line.setLineWidth(std::max<qreal>(1, width));
        line.setPosition({0, y});
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// Plain text keeps its line feeds; QTextLayout wants them as line separators.
QString layoutText(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return shown;
}

}  // namespace

WrappingLabel::WrappingLabel(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

WrappingLabel::WrappingLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : WrappingLabel(parent) {
    setFont(font);
    m_color = color;
    setText(text);
}

void WrappingLabel::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    // Setting -1 forces the next heightForWidth call to measure again.
    m_cachedWidth = -1;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void WrappingLabel::setTextColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    update();
}

int WrappingLabel::wrappedHeight(const QString& text, const QFont& font, int width) {
    // Empty text still takes one line's height, so an empty label keeps its place.
    if (text.isEmpty()) return QFontMetrics(font).height();
    QTextLayout layout(layoutText(text), font);
    return int(std::ceil(layOut(layout, width)));
}

int WrappingLabel::heightForWidth(int width) const {
    // Only one width and its height are cached.
    if (width != m_cachedWidth) {
        m_cachedWidth = width;
        m_cachedHeight = wrappedHeight(m_text, font(), width);
    }
    return m_cachedHeight;
}

QSize WrappingLabel::sizeHint() const {
    // As wide as the text's longest line, up to a comfortable measure; a
    // layout gives it what it has.
    const QFontMetrics metrics(font());
    int natural = 0;
    for (const QString& line : m_text.split(QLatin1Char('\n')))
        natural = std::max(natural, metrics.horizontalAdvance(line) + 1);
    // Example: with an average character width of 7, the hint is at most 336 pixels wide however
    // long the text is.
    const int width = std::min(natural, metrics.averageCharWidth() * 48);
    return {width, heightForWidth(std::max(1, width))};
}

QSize WrappingLabel::minimumSizeHint() const {
    // A few characters wide; the height follows the width given.
    const QFontMetrics metrics(font());
    return {std::min(sizeHint().width(), metrics.averageCharWidth() * 4), metrics.height()};
}

void WrappingLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // An invalid colour means the palette's window text colour is used.
    p.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    drawWrappedText(p, {0, 0}, width(), m_text, font());
}

void WrappingLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        m_cachedWidth = -1;
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void drawWrappedText(QPainter& painter, const QPointF& topLeft, int width, const QString& text, const QFont& font) {
    if (text.isEmpty()) return;
    QTextLayout layout(layoutText(text), font);
    layOut(layout, width);
    layout.draw(&painter, topLeft);
}

QStringList wrappedLines(const QString& text, const QFont& font, double width, int maxLines) {
    QStringList lines;
    if (text.isEmpty() || maxLines < 1) return lines;
    QTextLayout layout(layoutText(text), font);
    layOut(layout, width);
    const QString shown = layout.text();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (i == maxLines - 1 && i + 1 < layout.lineCount()) {
            const QString rest = shown.mid(line.textStart()).simplified();
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, std::max(1.0, width)));
            break;
        }
        // A line keeps the blank (or line feed) it broke at; it takes no room.
        lines.append(shown.mid(line.textStart(), line.textLength()).trimmed());
    }
    return lines;
}
