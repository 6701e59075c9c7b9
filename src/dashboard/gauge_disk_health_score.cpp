/*
 * Paints the disk-health score gauge. It draws a track circle, a gradient arc for the score's
 * share of the ring, the score with "/ 100" stacked in the ring's centre, and the status word
 * below. The ring goes through paintCached under a key made from the score, tint and track colour,
 * so only a change to one of those gives a new image. setFields ignores equal fields and keeps the
 * accessible name in step. It asks for new geometry only when `compact` flips, because the ring
 * side and score font are the only sizes that depend on fields.
 */
#include "dashboard/gauge_disk_health_score.h"

#include "dashboard/cockpit_painting.h"
#include "dashboard/model/cockpit_text.h"
#include "dashboard/model/gauge_geometry.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace {
constexpr double kLineWidth = 8;
// With an 8-wide stroke this is 4: the ring's frame starts 4 below the top, so the stroke's upper
// half is not clipped.
constexpr double kOverhang = kLineWidth / 2;  // the stroke reaches half outside the frame
constexpr double kSpacing = 5;

QFont statusFont() { return cockpitCaption2Font(QFont::DemiBold); }
}  // namespace

DiskHealthScoreGauge::DiskHealthScoreGauge(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DiskHealthScoreGauge::setFields(const DiskHealthScoreFields& fields) {
    if (fields == m_fields) return;
    const bool resized = fields.compact != m_fields.compact;
    m_fields = fields;
    setAccessibleName(QString::number(fields.score) + QStringLiteral(" / 100, ") + fields.status);
    // Compact switches the ring side between 52 and 64, which changes sizeHint's height.
    if (resized) updateGeometry();
    update();
}

QRectF DiskHealthScoreGauge::ringRect() const {
    const double side = ringSide();
    return {(width() - side) / 2.0, kOverhang, side, side};
}

QSize DiskHealthScoreGauge::sizeHint() const {
    // The width is fixed at 112. The height is 4 + ring side + 4 + 5 + one status line, so a
    // full-size ring gives 77 plus the status line height, rounded up.
    return {112, int(std::ceil(2 * kOverhang + ringSide() + kSpacing + textLineHeight(statusFont())))};
}

void DiskHealthScoreGauge::paintEvent(QPaintEvent*) {
    const CockpitColors& colors = CockpitColors::of(cockpitTheme(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = ringRect();

    // The ring changes only with the score, which is a whole number: kept as
    // an image by score, tint and look (with the overhang of the stroke).
    const double fraction = GaugeGeometry::scoreRingFraction(m_fields.score);
    // Growing the frame by the overhang on every side puts the whole stroke inside the cached
    // image. The callback shrinks the box back to get the circle the stroke is centred on.
    const QRectF frame = ring.adjusted(-kOverhang, -kOverhang, kOverhang, kOverhang);
    const QString key = QStringLiteral("scoreRing|%1|%2|%3").arg(m_fields.score).arg(m_fields.tint.rgba64()).arg(
        colors.track.rgba64());
    paintCached(painter, frame, key, [&](QPainter& p, const QRectF& box) {
        const QRectF circle = box.adjusted(kOverhang, kOverhang, -kOverhang, -kOverhang);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colors.track, kLineWidth, Qt::SolidLine, Qt::FlatCap));
        p.drawEllipse(circle);
        // A score whose fraction is 0 leaves only the track.
        if (fraction > 0) {
            QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
            gradient.setColorAt(0, withOpacity(m_fields.tint, 0.55));
            gradient.setColorAt(1, m_fields.tint);
            // For example, a fraction of 0.5 gives a span of -2880, half a turn clockwise from
            // twelve o'clock. The gradient runs from the tint at 55% opacity at the top-left to
            // the full tint at the bottom-right.
            p.setPen(QPen(QBrush(gradient), kLineWidth, Qt::SolidLine, Qt::RoundCap));
            // From the top, clockwise (Qt counts counter-clockwise in 1/16 degrees).
            p.drawArc(circle, 90 * 16, -int(std::lround(fraction * 360 * 16)));
        }
    });

    QFont scoreFont = cockpitSystemFont(m_fields.compact ? 20 : 23, QFont::Bold);
    QFont outOfFont = cockpitSystemFont(8, QFont::DemiBold);
    const double scoreHeight = textLineHeight(scoreFont), outOfHeight = textLineHeight(outOfFont);
    // The score and "/ 100" are treated as one block whose combined height is centred on the
    // ring's centre.
    const double top = ring.center().y() - (scoreHeight + outOfHeight) / 2;
    const TextLayout centred{.alignment = Qt::AlignHCenter | Qt::AlignTop};
    // The score's box reaches 4 past the ring on each side, giving wide numbers room before the
    // text is fitted.
    drawCockpitText(painter, QRectF(ring.left() - 4, top, ring.width() + 8, scoreHeight), QString::number(m_fields.score),
                    scoreFont, colors.primaryText, centred);
    drawCockpitText(painter, QRectF(ring.left(), top + scoreHeight, ring.width(), outOfHeight), QStringLiteral("/ 100"),
                    outOfFont, colors.secondaryText, centred);

    // This matches sizeHint: the status line starts below the stroke's lower overhang plus the
    // spacing.
    const double statusTop = ring.bottom() + kOverhang + kSpacing;
    // The status colour is derived from the tint for the current theme, and the text may shrink to
    // 75% before it is cut.
    drawCockpitText(painter, QRectF(0, statusTop, width(), textLineHeight(statusFont())), m_fields.status, statusFont(),
                    readableText(m_fields.tint, cockpitTheme(this).theme()),
                    {.minimumScale = 0.75, .alignment = Qt::AlignHCenter | Qt::AlignTop});
}
