#include "platform/ui/score_tile.h"

#include "platform/ui/symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHeight = 66;
constexpr double kLineGap = 3;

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
    if (m_look.expanding) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    } else {
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        setAccessibleName(m_title);
        if (!m_value.isEmpty()) setAccessibleDescription(m_value);
    }
}

void ScoreTile::setValue(const QString& value) {
    if (value == m_value) return;
    m_value = value;
    if (!m_look.expanding) setAccessibleDescription(value);
    updateGeometry();
    update();
}

QSize ScoreTile::sizeHint() const {
    const double text = std::max(QFontMetricsF(m_look.titleFont).horizontalAdvance(m_title),
                                 QFontMetricsF(m_look.valueFont).horizontalAdvance(m_value));
    const int width = int(std::ceil(2 * m_look.padding + m_look.iconFrame + m_look.spacing + text));
    return {std::max(m_look.minimumWidth, width), kHeight};
}

QSize ScoreTile::minimumSizeHint() const {
    if (!m_look.expanding) return sizeHint();
    return {int(2 * m_look.padding + m_look.iconFrame + m_look.spacing), kHeight};
}

void ScoreTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF title(m_look.titleFont), value(m_look.valueFont);
    const double midY = height() / 2.0;
    const double icon = m_look.iconSide;
    paintSymbol(p, QRectF(m_look.padding + (m_look.iconFrame - icon) / 2, midY - icon / 2, icon, icon), m_icon, m_tint);

    const double x = m_look.padding + m_look.iconFrame + m_look.spacing;
    const double width = std::max(0.0, this->width() - m_look.padding - x);
    double y = midY - (title.height() + kLineGap + value.height()) / 2;
    drawLine(p, QRectF(x, y, width, title.height()), m_title, m_look.titleFont, m_look.titleColor);
    y += title.height() + kLineGap;
    drawLine(p, QRectF(x, y, width, value.height()), m_value, m_look.valueFont, m_look.valueColor);
}
