/*
 * Paints a title over a value, after an optional symbol, with every size taken from a
 * ScoreTileLook. textLeft and textBlockHeight feed both the size hints and paintEvent, so the
 * measured and the painted layouts agree. The setters relayout only when a text actually changes.
 */
#include "platform/ui/score_tile.h"

#include "platform/ui/symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The text is elided at the right to fit the rect's width, and the width asked for is never
// negative.
void drawLine(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color) {
    const QFontMetricsF metrics(font);
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               metrics.elidedText(text, Qt::ElideRight, std::max(0.0, rect.width())));
}

} // namespace

ScoreTile::ScoreTile(ScoreTileLook look, QString icon, QString title, QString value, QColor tint, QWidget* parent)
    : QWidget(parent), m_look(std::move(look)), m_icon(std::move(icon)), m_title(std::move(title)),
      m_value(std::move(value)), m_tint(tint) {
    // A tile as tall as its texts keeps that height.
    const bool fitsTexts = m_look.height <= 0;
    // Expanding tiles grow sideways. The others use Minimum, so their size hint is also the least
    // space they get.
    if (m_look.expanding) {
        setSizePolicy(QSizePolicy::Expanding, fitsTexts ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    } else {
        setSizePolicy(QSizePolicy::Minimum, fitsTexts ? QSizePolicy::Fixed : QSizePolicy::Minimum);
        setAccessibleName(m_title);
        if (!m_value.isEmpty()) setAccessibleDescription(m_value);
    }
}

void ScoreTile::setTitle(const QString& title) {
    if (title == m_title) return;
    m_title = title;
    if (!m_look.expanding) setAccessibleName(title);
    // The size hint depends on the texts, so the layout is asked to recompute it.
    updateGeometry();
    update();
}

void ScoreTile::setValue(const QString& value) {
    if (value == m_value) return;
    m_value = value;
    if (!m_look.expanding) setAccessibleDescription(value);
    updateGeometry();
    update();
}

double ScoreTile::textLeft() const {
    // With the default look this is 16 + 24 + 10 = 50 with a symbol, and 16 without one.
    return m_look.padding + (m_icon.isEmpty() ? 0 : m_look.iconFrame + m_look.spacing);
}

double ScoreTile::textBlockHeight() const {
    return QFontMetricsF(m_look.titleFont).height() + m_look.lineGap + QFontMetricsF(m_look.valueFont).height();
}

QSize ScoreTile::sizeHint() const {
    const double text = std::max(QFontMetricsF(m_look.titleFont).horizontalAdvance(m_title),
                                 QFontMetricsF(m_look.valueFont).horizontalAdvance(m_value));
    // Example: with a symbol and a widest text of 80, the width is ceil(50 + 80 + 16) = 146,
    // raised to minimumWidth if that is larger.
    const int width = int(std::ceil(textLeft() + text + m_look.padding));
    const int height = m_look.height > 0 ? m_look.height : int(std::ceil(textBlockHeight()));
    return {std::max(m_look.minimumWidth, width), height};
}

QSize ScoreTile::minimumSizeHint() const {
    if (!m_look.expanding) return sizeHint();
    // An expanding tile may shrink to its padding and symbol box: 66 wide with a symbol in the
    // default look. Its height stays that of the hint.
    return {std::max(m_look.minimumWidth, int(textLeft() + m_look.padding)), sizeHint().height()};
}

void ScoreTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF title(m_look.titleFont), value(m_look.valueFont);
    const double block = textBlockHeight();
    // With a fixed height the text block is centred: a 66-high tile with a 39-high block starts at
    // 13.5. With height 0 the block starts at the top.
    double y = m_look.height > 0 ? (height() - block) / 2 : 0;
    if (!m_icon.isEmpty()) {
        const double icon = m_look.iconSide;
        // The symbol is centred across its frame and vertically on the whole text block.
        paintSymbol(p, QRectF(m_look.padding + (m_look.iconFrame - icon) / 2, y + block / 2 - icon / 2, icon, icon),
                    m_icon, m_tint);
    }

    const double x = textLeft();
    const double width = std::max(0.0, this->width() - m_look.padding - x);
    drawLine(p, QRectF(x, y, width, title.height()), m_title, m_look.titleFont, m_look.titleColor);
    y += title.height() + m_look.lineGap;
    drawLine(p, QRectF(x, y, width, value.height()), m_value, m_look.valueFont, m_look.valueColor);
}
