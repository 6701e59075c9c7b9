/*
 * A mouse-transparent overlay that paints one glowing line. m_sweep moves it down in a loop while
 * the widget is visible, and m_fade animates its opacity. setShown shows the widget before fading
 * in and hides it only after a fade-out finishes; the show and hide events restart and stop the
 * sweep.
 */
#include "games/shuihu/ui/retro_scanline.h"

#include "games/shuihu/shuihu_card_palette.h"
#include "games/shuihu/ui/shuihu_style.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int kFadeMilliseconds = 200;
constexpr double kGlow = 8;
}  // namespace

RetroScanline::RetroScanline(QWidget* parent)
    : QWidget(parent), m_sweep(new QVariantAnimation(this)), m_fade(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(sweepDistance);
    m_sweep->setDuration(sweepMilliseconds);
    // -1 makes the sweep loop until it is stopped.
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_offset = value.toDouble();
        update();
    });
    m_fade->setDuration(kFadeMilliseconds);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toDouble();
        update();
    });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        // Checking m_shown keeps a fade-out that setShown(true) overtook from hiding the line.
        if (!m_shown) hide();
    });
    hide();
}

void RetroScanline::setShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    m_fade->stop();
    // Starting from the current opacity lets a reversed fade continue without a jump.
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(shown ? 1.0 : 0.0);
    if (shown) show();
    m_fade->start();
}

void RetroScanline::showEvent(QShowEvent*) {
    m_offset = 0;
    m_sweep->stop();
    m_sweep->start();
}

void RetroScanline::hideEvent(QHideEvent*) {
    m_sweep->stop();
}

void RetroScanline::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    // Centred horizontally and pushed down by kGlow so the glow above the line is not cut off.
    // Example: a width of 259 puts the line at x = 20.
    const QRectF line((width() - lineWidth) / 2, kGlow + m_offset, lineWidth, lineHeight);
    QPainterPath shape;
    shape.addRect(line);
    // The glow is painted before the white line so the line sits on top of it.
    ShuihuStyle::paintShadow(p, shape, shuihuColor(0.93, 0.58, 0.08), kGlow, 0);
    p.fillRect(line, ShuihuStyle::white(0.84));
}
