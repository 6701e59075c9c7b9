/*
 * Each setter stores its value and calls update, so the next paintEvent redraws the bar in the
 * current theme's colours; mouse events pass through to the widgets below.
 */
#include "app/colored_progress_bar_view.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

ColoredProgressBarView::ColoredProgressBarView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ColoredProgressBarView::setProgress(double progress) {
    // NaN becomes 0 and other values are clamped, so 1.7 draws a full bar and -0.2 none.
    m_progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    update();
}

void ColoredProgressBarView::setBarColor(ColorRole color) {
    m_barColor = color;
    update();
}

void ColoredProgressBarView::setTrackOpacity(double opacity) {
    m_trackOpacity = opacity;
    update();
}

void ColoredProgressBarView::setCornerRadius(double radius) {
    m_cornerRadius = radius;
    update();
}

void ColoredProgressBarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const Theme appearance = currentTheme();
    QColor track = themeColor(ColorRole::label, appearance);
    // The track's alpha is the set opacity times 0.35: the default 0.45 gives about 0.16.
    track.setAlphaF(float(m_trackOpacity * 0.35));
    p.setBrush(track);
    const QRectF bounds = rect();
    p.drawRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    // At zero progress only the track is drawn.
    if (m_progress > 0) {
        p.setBrush(themeColor(m_barColor, appearance));
        p.drawRoundedRect(QRectF(bounds.left(), bounds.top(), bounds.width() * m_progress, bounds.height()),
                          m_cornerRadius, m_cornerRadius);
    }
}
