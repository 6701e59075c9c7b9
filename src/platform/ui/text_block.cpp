/*
 * Lays out and paints a short block of wrapped text with an optional leading symbol and an
 * optional rounded fill. Every measure goes through lines(), which subtracts the padding and the
 * symbol from the given width and asks wrappedLines for at most m_maxLines lines. Because of this,
 * the size hints, heightForWidth and painting all agree on the same lines. Setters that change how
 * much room the text needs call updateGeometry before repainting.
 */
#include "platform/ui/text_block.h"

#include "platform/ui/game_style.h"
#include "platform/ui/symbols.h"
#include "platform/ui/wrapping_label.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

TextBlock::TextBlock(QString text, QFont font, QColor color, int maxLines, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_font(font), m_color(color), m_maxLines(std::max(1, maxLines)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Mouse events pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TextBlock::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    updateGeometry();
    update();
}

void TextBlock::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    update();
}

void TextBlock::setSymbol(const QString& symbol, const QColor& color, double spacing) {
    m_symbol = symbol;
    m_symbolColor = color;
    m_symbolSpacing = spacing;
    updateGeometry();
    update();
}

void TextBlock::setCentered(bool centered) {
    m_centered = centered;
    update();
}

void TextBlock::setBackground(const QColor& fill, double cornerRadius, double padding) {
    m_fill = fill;
    m_cornerRadius = cornerRadius;
    m_padding = padding;
    updateGeometry();
    update();
}

double TextBlock::symbolSide() const {
    // The side is rounded to whole pixels: a font 16 pixels high gives 15.2, so the symbol is 15
    // pixels.
    return m_symbol.isEmpty() ? 0 : std::round(QFontMetricsF(m_font).height() * 0.95);
}

double TextBlock::symbolWidth() const {
    return m_symbol.isEmpty() ? 0 : symbolSide() + m_symbolSpacing;
}

double TextBlock::textWidth(double width) const {
    return width - 2 * m_padding - symbolWidth();
}

QStringList TextBlock::lines(double width) const {
    return wrappedLines(m_text, m_font, textWidth(width), m_maxLines);
}

QSize TextBlock::sizeHint() const {
    const QFontMetricsF metrics(m_font);
    double width = 0;
    for (const QString& line : m_text.split('\n')) width = std::max(width, metrics.horizontalAdvance(line));
    // Example: a widest line of 100.3, a symbol of 15 plus 4 spacing, and padding of 6 give
    // ceil(131.3) + 1 = 133.
    const int w = int(std::ceil(width + symbolWidth() + 2 * m_padding)) + 1;
    return QSize(w, heightForWidth(w));
}

QSize TextBlock::minimumSizeHint() const {
    // This is narrow enough for the symbol, the padding and 20 pixels of text, at the height the
    // preferred width would need.
    return QSize(int(std::ceil(symbolSide() + 2 * m_padding)) + 20, heightForWidth(sizeHint().width()));
}

int TextBlock::heightForWidth(int width) const {
    const qsizetype count = std::max<qsizetype>(1, lines(width).size());
    const QFontMetricsF metrics(m_font);
    // The leading after the last line is dropped: two lines with spacing 16, leading 1 and padding
    // 4 give 32 - 1 + 8 = 39.
    return int(std::ceil(count * metrics.lineSpacing() - metrics.leading() + 2 * m_padding));
}

void TextBlock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (m_fill.alpha() > 0) p.fillPath(GameStyle::roundedRect(QRectF(rect()), m_cornerRadius), m_fill);
    const QFontMetricsF metrics(m_font);
    const QStringList shown = lines(width());
    double x = m_padding;
    double widest = 0;
    for (const QString& line : shown) widest = std::max(widest, metrics.horizontalAdvance(line));
    const double symbol = symbolWidth();
    // Centring never starts left of the padding, even when the text is wider than the box.
    if (m_centered) x = std::max(m_padding, (width() - symbol - widest) / 2);
    // A one-line block sits in the middle of its height; more lines start at the top.
    double y = shown.size() <= 1 ? (height() - metrics.height()) / 2 : m_padding;
    if (!m_symbol.isEmpty()) {
        const double side = symbolSide();
        // The symbol is centred vertically on the first line's height.
        paintSymbol(p, QRectF(x, y + (metrics.height() - side) / 2, side, side), m_symbol, m_symbolColor);
        x += symbol;
    }
    p.setFont(m_font);
    p.setPen(m_color);
    for (const QString& line : shown) {
        // With a symbol, every line starts just after it; without one, each line is centred on its
        // own width.
        const double lineX = m_centered && m_symbol.isEmpty() ? (width() - metrics.horizontalAdvance(line)) / 2 : x;
        p.drawText(QPointF(lineX, y + metrics.ascent()), line);
        y += metrics.lineSpacing();
    }
}
