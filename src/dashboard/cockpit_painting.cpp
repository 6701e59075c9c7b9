#include "dashboard/cockpit_painting.h"

#include "platform/ui/text_styles.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr char kThemeProperty[] = "cockpitSportMode";
}  // namespace

CockpitTheme cockpitTheme(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kThemeProperty);
        if (value.isValid()) return {value.toBool()};
    }
    return {};
}

void setCockpitTheme(QWidget* root, CockpitTheme theme) { root->setProperty(kThemeProperty, theme.sportMode); }

QFont cockpitHeadlineFont(QFont::Weight weight) { return textStyleFont(TextStyle::headline, weight); }
QFont cockpitCalloutFont(QFont::Weight weight) { return textStyleFont(TextStyle::callout, weight); }
QFont cockpitCaptionFont(QFont::Weight weight) { return textStyleFont(TextStyle::caption, weight); }
QFont cockpitCaption2Font(QFont::Weight weight) { return textStyleFont(TextStyle::caption2, weight); }

QFont cockpitSystemFont(int pixelSize, QFont::Weight weight) {
    QFont font = textStyleFont(TextStyle::body, weight);
    font.setPixelSize(pixelSize);
    return font;
}

void paintRoundedCard(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
                      const QColor& border) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(border, 1.0));
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

void paintPanelShadow(QPainter& painter, const QRectF& panelRect, double radius) {
    // A blur of 12 approximated by a few widening, fading outlines: cheap
    // enough to redraw every second in the sport look.
    painter.save();
    painter.setPen(Qt::NoPen);
    constexpr int kSteps = 6;
    const QRectF base = panelRect.translated(0, 8);
    for (int i = kSteps; i >= 1; --i) {
        const double spread = 12.0 * i / kSteps;
        painter.setBrush(QColor::fromRgbF(0, 0, 0, float(0.28 / kSteps)));
        painter.drawRoundedRect(base.adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                                radius + spread / 2, radius + spread / 2);
    }
    painter.restore();
}

void paintMeterBar(QPainter& painter, const QRectF& bar, double fillWidth, const QColor& track,
                   const QColor& tint) {
    const double radius = bar.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(bar, radius, radius);
    painter.save();
    painter.setClipPath(capsule);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(bar, radius, radius);
    const QRectF fill(bar.left(), bar.top(), fillWidth, bar.height());
    QLinearGradient gradient(fill.topLeft(), fill.topRight());
    gradient.setColorAt(0, withOpacity(tint, 0.72));
    gradient.setColorAt(1, tint);
    painter.setBrush(gradient);
    painter.drawRoundedRect(fill, radius, radius);
    painter.restore();
}

CockpitDivider::CockpitDivider(Qt::Orientation orientation, int length, QWidget* parent)
    : QWidget(parent), m_orientation(orientation) {
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedSize(1, length);
    }
}

void CockpitDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CockpitColors::of(cockpitTheme(this)).hairline);
}
