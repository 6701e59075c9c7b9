/*
 * Paints a sport summary gauge into a given content rectangle for a theme, without painting any
 * card around it. The order is a header with the shortened title and value, then a dial, then a
 * detail line elided in the middle. contentHeight adds up the same pieces in the same order, so
 * its result matches what paint uses, but it never returns less than 94. Inside the dial, the
 * ticks and full track are drawn through paintCached. The progress arc, needle and hub are drawn
 * again on every paint.
 */
#include "dashboard/gauge_sport_summary.h"

#include "dashboard/cockpit_painting.h"
#include "dashboard/model/cockpit_text.h"
#include "dashboard/model/gauge_geometry.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>

namespace {
constexpr double kSpacing = 7;
// This is the floor for contentHeight: a gauge is never shorter than this, even when its parts add
// up to less.
constexpr double kMinimumHeight = 94;

QFont titleFont() { return cockpitCaptionFont(QFont::DemiBold); }
QFont valueFont() { return cockpitSystemFont(18, QFont::Bold); }
QFont detailFont() { return cockpitCaption2Font(); }

}  // namespace

TitleValueHeader SportSummaryGauge::header(CockpitTheme theme) const {
    const CockpitColors& colors = CockpitColors::of(theme);
    // The value may shrink to 0.68 of its size, and the title and value keep a 6-pixel gap.
    return {shortTitle(title), titleFont(), 1.0, colors.secondaryText, value, valueFont(), 0.68, colors.primaryText, 6};
}

double SportSummaryGauge::contentHeight(double width, CockpitTheme theme) const {
    return std::max(kMinimumHeight,
                    header(theme).height(width) + kSpacing + kDialHeight + kSpacing + textLineHeight(detailFont()));
}

QString SportSummaryGauge::shortTitle(const QString& title) {
    // Keeps only the text before the first " / ": "Pace / Speed" becomes "Pace", and a title
    // without the separator is returned whole.
    const qsizetype separator = title.indexOf(QStringLiteral(" / "));
    return separator < 0 ? title : title.left(separator);
}

void SportSummaryGauge::paint(QPainter& painter, const QRectF& content, CockpitTheme theme) const {
    const CockpitColors& colors = CockpitColors::of(theme);
    // The header's paint returns the height it used, and the dial starts that far down plus the
    // spacing.
    const double header = this->header(theme).paint(painter, content);

    const QRectF dial(content.left(), content.top() + header + kSpacing, content.width(), kDialHeight);
    paintDial(painter, dial, theme);

    drawCockpitText(painter, QRectF(content.left(), dial.bottom() + kSpacing, content.width(),
                                    textLineHeight(detailFont())),
                    detail, detailFont(), colors.secondaryText, {.elide = Qt::ElideMiddle});
}

void SportSummaryGauge::paintDial(QPainter& painter, const QRectF& dial, CockpitTheme theme) const {
    using namespace GaugeGeometry;
    const CockpitColors& colors = CockpitColors::of(theme);
    // The clamped progress drives the arc and the needle, while the raw value only picks the
    // needle's opacity.
    const double p = clampedProgress(progress);
    // Everything between save and restore leaves the caller's pen and brush as they were.
    painter.save();
    painter.setBrush(Qt::NoBrush);

    // The ticks and the track never change for a size and look: blitted.
    const QRectF arcBox = arcRect(dial);
    // The key holds only the theme's sport mode, so both themes can keep their own ticks and
    // track.
    paintCached(painter, dial, QStringLiteral("dial|%1").arg(theme.sportMode),
                [&colors](QPainter& painter, const QRectF& box) {
                    painter.setPen(QPen(withOpacity(colors.hairline, 0.88), 1.0, Qt::SolidLine, Qt::FlatCap));
                    painter.drawPath(ticksPath(ticksRect(box), 19));
                    painter.setPen(QPen(colors.track, 7.0, Qt::SolidLine, Qt::RoundCap));
                    // A track arc at 1.0 is the full sweep that the value arc fills part of.
                    painter.drawPath(arcPath(arcRect(box), 1.0));
                });
    // The value arc and the needle move at every refresh: filled in strips.
    if (p > 0) {
        // The gradient runs across the dial's width, from the tint at 45% opacity through the full
        // tint to red at the right end.
        QLinearGradient gradient(dial.topLeft(), dial.topRight());
        gradient.setColorAt(0, withOpacity(tint, 0.45));
        gradient.setColorAt(0.5, tint);
        gradient.setColorAt(1, withOpacity(themeColor(ColorRole::paletteRed), 0.95));
        QPainterPathStroker stroker;
        stroker.setWidth(7.0);
        stroker.setCapStyle(Qt::RoundCap);
        // The arc up to the progress is turned into its 7-wide round-capped outline, the same
        // width as the track, and filled rather than stroked.
        fillInStrips(painter, stroker.createStroke(arcPath(arcBox, p)), gradient);
    }

    // The needle is drawn even at zero progress, dimmed to 32% opacity then, and at 95% otherwise.
    fillInStrips(painter, needlePath(needleRect(dial), p), withOpacity(tint, progress ? 0.95 : 0.32));

    painter.setPen(Qt::NoPen);
    // The hub is drawn after the needle so it covers the needle's base: a disc in the card colour,
    // then a thin tinted ring around it.
    const QPointF hub = hubCenter(dial);
    const double radius = kHubDiameter / 2;
    painter.setBrush(colors.cardBase);
    painter.drawEllipse(hub, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(tint, 0.65), 1.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(hub, radius, radius);
    painter.restore();
}
