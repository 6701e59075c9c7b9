/*
 * A widget that draws one line of text through drawFittedText at paint time. The font shrinks to
 * fit the width, down to the minimum scale, and what still does not fit is elided. Changes to the
 * text, scale or font refresh the size hints. The preferred width is the full text at its natural
 * size, and the minimum is an ellipsis at the smallest size.
 */
#include "platform/ui/fitting_label.h"

#include "platform/ui/fitted_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

FittingLabel::FittingLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FittingLabel::setText(const QString& text) {
    // Setting the same text returns early, with no relayout or repaint.
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void FittingLabel::setMinimumScaleFactor(double factor) {
    m_minimumScale = std::clamp(factor, 0.1, 1.0);
    updateGeometry();
    update();
}

void FittingLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

void FittingLabel::setTextColor(const QColor& color) {
    m_color = color;
    update();
}

QFont FittingLabel::fittedFont() const {
    return ::fittedFont(m_text, font(), width(), m_minimumScale);
}

QSize FittingLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(m_text))) + 1, int(std::ceil(metrics.height()))};
}

QFont FittingLabel::smallestFont() const {
    QFont small = font();
    // Pixel-sized fonts stay in whole pixels and at least 1 (20 px at 0.5 gives 10). Point-sized
    // fonts scale their point size.
    if (small.pixelSize() > 0) small.setPixelSize(std::max(1, int(small.pixelSize() * m_minimumScale)));
    else small.setPointSizeF(small.pointSizeF() * m_minimumScale);
    return small;
}

int FittingLabel::leastWidth() const {
    return int(std::ceil(QFontMetricsF(smallestFont()).horizontalAdvance(m_text)));
}

QSize FittingLabel::minimumSizeHint() const {
    return {QFontMetrics(smallestFont()).horizontalAdvance(QStringLiteral("…")) + 1, QFontMetrics(font()).height()};
}

void FittingLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // An invalid colour falls back to the palette's window text colour.
    drawFittedText(p, rect(), m_text, font(), m_color.isValid() ? m_color : palette().color(QPalette::WindowText),
                   m_minimumScale, m_alignment);
}

void FittingLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) updateGeometry();
    QWidget::changeEvent(event);
}
