#include "dashboard/cockpit_painting.h"

#include "dashboard/model/cockpit_text.h"

#include "platform/ui/text_styles.h"

#include <QCache>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>

#include <algorithm>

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

namespace {
// Fonts are asked for on every paint; made once each, on the main thread.
const QFont& cachedFont(int style, int pixelSize, QFont::Weight weight) {
    static QHash<quint64, QFont> fonts;
    const quint64 key = (quint64(style) << 40) | (quint64(pixelSize) << 20) | quint64(weight);
    auto it = fonts.constFind(key);
    if (it == fonts.constEnd()) {
        QFont font = textStyleFont(TextStyle(style), weight);
        if (pixelSize > 0) font.setPixelSize(pixelSize);
        it = fonts.insert(key, font);
    }
    return *it;
}
}  // namespace

QFont cockpitHeadlineFont(QFont::Weight weight) { return cachedFont(int(TextStyle::headline), 0, weight); }
QFont cockpitCalloutFont(QFont::Weight weight) { return cachedFont(int(TextStyle::callout), 0, weight); }
QFont cockpitCaptionFont(QFont::Weight weight) { return cachedFont(int(TextStyle::caption), 0, weight); }
QFont cockpitCaption2Font(QFont::Weight weight) { return cachedFont(int(TextStyle::caption2), 0, weight); }
QFont cockpitSystemFont(int pixelSize, QFont::Weight weight) {
    return cachedFont(int(TextStyle::body), pixelSize, weight);
}

namespace {
// Blits `image` at `topLeft` but for the clear `hole` (in image pixels):
// the bands above and below it and the two beside it. Each band is the
// whole image under a clip rectangle, which the raster engine copies row by
// row; a part of an image drawn from a source rectangle goes through its
// far slower general path.
void drawImageAround(QPainter& painter, const QPointF& topLeft, const QImage& image, const QRect& hole) {
    const QRect whole = image.rect();
    const QRect bands[] = {
        QRect(whole.left(), whole.top(), whole.width(), hole.top() - whole.top()),
        QRect(whole.left(), hole.bottom() + 1, whole.width(), whole.bottom() - hole.bottom()),
        QRect(whole.left(), hole.top(), hole.left() - whole.left(), hole.height()),
        QRect(hole.right() + 1, hole.top(), whole.right() - hole.right(), hole.height()),
    };
    const Qt::ClipOperation operation = painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip;
    for (const QRect& band : bands) {
        if (band.isEmpty()) continue;
        painter.save();
        painter.setClipRect(QRectF(band).translated(topLeft), operation);
        painter.drawImage(topLeft, image);
        painter.restore();
    }
}
}  // namespace

void paintCached(QPainter& painter, const QRectF& rect, const QString& key,
                 const std::function<void(QPainter&, const QRectF&)>& paint, const QRectF& clearInside) {
    const QTransform& transform = painter.worldTransform();
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (transform.type() > QTransform::TxTranslate || rect.isEmpty()) {
        paint(painter, rect);
        return;
    }
    // A few hundred kilobytes per card; the cockpit needs a few dozen.
    static QCache<QString, QImage> cache(48 * 1024 * 1024);
    const QString fullKey = key + QStringLiteral("|%1x%2@%3").arg(rect.width()).arg(rect.height()).arg(ratio);
    QImage* image = cache.object(fullKey);
    if (!image) {
        image = new QImage((rect.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image->setDevicePixelRatio(ratio);
        image->fill(Qt::transparent);
        QPainter imagePainter(image);
        imagePainter.setRenderHint(QPainter::Antialiasing);
        paint(imagePainter, QRectF(QPointF(0, 0), rect.size()));
        imagePainter.end();
        const qsizetype cost = image->sizeInBytes();
        if (!cache.insert(fullKey, image, cost)) {  // too large to keep: draw it once
            paint(painter, rect);
            return;
        }
        image = cache.object(fullKey);
    }
    // The hole is whole pixels inside the clear part, so skipping it changes
    // no pixel; at other pixel ratios the image is blitted whole.
    const QRect hole = clearInside.toAlignedRect().adjusted(1, 1, -1, -1).intersected(image->rect());
    const auto blit = [&] {
        if (ratio == 1.0 && !hole.isEmpty()) drawImageAround(painter, rect.topLeft(), *image, hole);
        else painter.drawImage(rect.topLeft(), *image);
    };
    // A repaint of several changed cards clips a container to a region of
    // many rectangles, under which the raster engine blends an image span by
    // span and hands large blends to its thread pool. Blitted one rectangle
    // of the region at a time, each blit is a plain copy of rows instead.
    const QRegion repainted = painter.paintEngine()->systemClip();
    if (repainted.rectCount() <= 1 || painter.hasClipping()) {
        blit();
        return;
    }
    const QTransform toLogical = painter.deviceTransform().inverted();
    const QRect target = painter.deviceTransform().mapRect(rect).toAlignedRect();
    painter.save();
    for (const QRect& part : repainted) {
        if (!part.intersects(target)) continue;
        painter.setClipRect(toLogical.mapRect(part));
        blit();
    }
    painter.restore();
}

namespace {
// The part of a closed outline on one side of the vertical line at `edge`
// (the side of larger x when `keepRight`). Points inside keep the winding
// number they had, so a self-crossing outline fills as before.
QPolygonF clippedAt(const QPolygonF& outline, double edge, bool keepRight) {
    QPolygonF part;
    if (outline.isEmpty()) return part;
    part.reserve(outline.size() + 2);
    const auto inside = [&](const QPointF& p) { return keepRight ? p.x() >= edge : p.x() <= edge; };
    QPointF previous = outline.last();
    bool previousInside = inside(previous);
    for (const QPointF& point : outline) {
        const bool pointInside = inside(point);
        if (pointInside != previousInside) {
            const double t = (edge - previous.x()) / (point.x() - previous.x());
            part.append(QPointF(edge, previous.y() + t * (point.y() - previous.y())));
        }
        if (pointInside) part.append(point);
        previous = point;
        previousInside = pointInside;
    }
    return part;
}
}  // namespace

void fillInStrips(QPainter& painter, const QPainterPath& shape, const QBrush& brush) {
    // Moved and scaled (a screen at twice the pixels) but not turned.
    const QTransform& device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || shape.isEmpty()) {
        painter.fillPath(shape, brush);
        return;
    }
    // About 300 pixels a strip: at three or four pixels a span even the
    // densest part of a line stays below the pool's threshold.
    constexpr int kStripPixels = 300;
    const QRect pixels = device.mapRect(shape.controlPointRect()).toAlignedRect();
    const int stripWidth = std::max(3, kStripPixels / std::max(1, pixels.height()));
    // Curves are flattened in device pixels twice as finely as Qt's
    // default, which is as fine as the raster engine flattens them itself.
    const double finer = 2 * device.m11();
    QList<QPolygonF> outlines = shape.toSubpathPolygons(QTransform::fromScale(finer, finer));
    for (QPolygonF& outline : outlines)
        for (QPointF& point : outline) point /= finer;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    for (int left = pixels.left(); left <= pixels.right(); left += stripWidth) {
        // Strip edges on whole device pixels, so no pixel is shared by two strips.
        const double from = (left - device.dx()) / device.m11(), to = from + stripWidth / device.m11();
        QList<QPolygonF> parts;
        for (const QPolygonF& outline : outlines) {
            QPolygonF inStrip = clippedAt(clippedAt(outline, from, true), to, false);
            if (inStrip.size() >= 3) parts.append(std::move(inStrip));
        }
        // The usual case, one outline, is drawn without making a path of it.
        if (parts.size() == 1) {
            painter.drawPolygon(parts.front(), shape.fillRule());
        } else if (!parts.isEmpty()) {
            QPainterPath part;
            part.setFillRule(shape.fillRule());
            for (const QPolygonF& inStrip : parts) {
                part.addPolygon(inStrip);
                part.closeSubpath();
            }
            painter.drawPath(part);
        }
    }
    painter.restore();
}

void paintRoundedCard(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
                      const QColor& border) {
    const QString key = QStringLiteral("card|%1|%2|%3").arg(radius).arg(fill.rgba64()).arg(border.rgba64());
    paintCached(painter, rect, key, [&](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, radius, radius);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(border, 1.0));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    });
}

void paintPanelShadow(QPainter& painter, const QRectF& panelRect, double radius) {
    // A blur of 12 approximated by rounded outlines from 12 inside to 12
    // outside the shape, 8 down: the opacity ramps from 0.28 to 0 across the
    // edge, half of it at the edge itself, as a blurred edge does.
    constexpr double kBlur = 12, kOffset = 8;
    constexpr int kLayers = 12;
    const QRectF area = panelRect.adjusted(-kBlur, -kBlur, kBlur, kBlur + kOffset);
    paintCached(painter, area, QStringLiteral("shadow|%1").arg(radius), [&](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, float(0.28 / kLayers)));
        const QRectF base = r.adjusted(kBlur, kBlur + kOffset, -kBlur, -kBlur);
        for (int i = 0; i < kLayers; ++i) {
            const double spread = -kBlur + 2 * kBlur * (i + 0.5) / kLayers;
            const double corner = std::max(0.0, radius + spread);
            p.drawRoundedRect(base.adjusted(-spread, -spread, spread, spread), corner, corner);
        }
        // The panel hides what lies under it; left clear, the blit skips it.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setBrush(Qt::black);
        p.drawRoundedRect(r.adjusted(kBlur + 1, kBlur + 1, -kBlur - 1, -kBlur - kOffset - 1), radius, radius);
    }, QRectF(QPointF(0, 0), area.size()).adjusted(kBlur + 1 + radius, kBlur + 1 + radius, -kBlur - 1 - radius,
                                                    -kBlur - kOffset - 1 - radius));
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

namespace {
double rowHeightOf(const TitleValueHeader& h) {
    return std::max(textLineHeight(h.titleFont), textLineHeight(h.valueFont));
}
int stackedValueLines(const TitleValueHeader& h, double width) {
    return textWidth(h.valueFont, h.value) * h.valueMinimumScale <= width ? 1 : std::max(1, h.valueLines);
}
}  // namespace

double TitleValueHeader::height(double width) const {
    if (shareRow(title, titleFont, titleMinimumScale, value, valueFont, valueMinimumScale, gap, width))
        return rowHeightOf(*this);
    return textLineHeight(titleFont) + textLineHeight(valueFont, stackedValueLines(*this, width));
}

double TitleValueHeader::paint(QPainter& painter, const QRectF& rect) const {
    const double width = rect.width();
    if (const std::optional<RowShare> share =
            shareRow(title, titleFont, titleMinimumScale, value, valueFont, valueMinimumScale, gap, width)) {
        const double row = rowHeightOf(*this);
        drawCockpitText(painter, QRectF(rect.left(), rect.top(), share->title, row), title, titleFont, titleColor,
                        {.minimumScale = titleMinimumScale, .alignment = Qt::AlignLeft | Qt::AlignVCenter});
        drawCockpitText(painter, QRectF(rect.right() - share->value, rect.top(), share->value, row), value, valueFont,
                        valueColor, {.minimumScale = valueMinimumScale, .alignment = Qt::AlignRight | Qt::AlignVCenter});
        return row;
    }
    const double titleHeight = textLineHeight(titleFont);
    drawCockpitText(painter, QRectF(rect.left(), rect.top(), width, titleHeight), title, titleFont, titleColor,
                    {.minimumScale = titleMinimumScale, .alignment = Qt::AlignLeft | Qt::AlignVCenter});
    const int lines = stackedValueLines(*this, width);
    drawCockpitText(painter, QRectF(rect.left(), rect.top() + titleHeight, width, textLineHeight(valueFont, lines)),
                    value, valueFont, valueColor,
                    {.maxLines = lines,
                     .minimumScale = valueMinimumScale,
                     .alignment = Qt::AlignLeft | Qt::AlignTop,
                     .partSeparator = QStringLiteral(" · ")});
    return titleHeight + textLineHeight(valueFont, lines);
}
