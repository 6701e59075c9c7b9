#pragma once

#include "dashboard/model/cockpit_theme.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <functional>

class QPainter;

// The theme the dashboard installed on an ancestor of `widget`; the normal
// look when none did. The dashboard's root calls setCockpitTheme once.
CockpitTheme cockpitTheme(const QWidget* widget);
void setCockpitTheme(QWidget* root, CockpitTheme theme);

// Fonts of the cockpit: the shared text styles, and the system font at a
// stated pixel size.
QFont cockpitHeadlineFont(QFont::Weight weight = QFont::Normal);
QFont cockpitCalloutFont(QFont::Weight weight = QFont::Normal);
QFont cockpitCaptionFont(QFont::Weight weight = QFont::Normal);
QFont cockpitCaption2Font(QFont::Weight weight = QFont::Normal);
QFont cockpitSystemFont(int pixelSize, QFont::Weight weight);

// Paints through an image cache: `paint` draws into a transparent image of
// `rect`'s size once per `key` (size and pixel ratio are added to it), and
// later calls blit that image. Large shapes are far cheaper blitted than
// rasterised again on every refresh. `clearInside` (in `rect`'s coordinates)
// is a part the image leaves clear, which the blit then skips.
void paintCached(QPainter& painter, const QRectF& rect, const QString& key,
                 const std::function<void(QPainter&, const QRectF&)>& paint, const QRectF& clearInside = {});

// Fills a shape that changes from paint to paint (a dial's needle, a
// sparkline) one narrow vertical strip of whole pixels at a time. The raster
// engine hands a fill of about a hundred spans or more to its thread pool,
// whatever the clip, and on shapes this small the wake-ups cost several
// times the fill itself; the part of a shape inside one strip stays below
// that. Pixels come out as one fill of the whole shape paints them.
void fillInStrips(QPainter& painter, const QPainterPath& shape, const QBrush& brush);

// A rounded card: `fill` inside, `border` stroked 1 wide just inside the edge.
void paintRoundedCard(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
                      const QColor& border);
// The soft drop shadow under a panel (black 0.28, blur 12, 8 down), painted
// by the panel's parent since it falls outside the panel.
void paintPanelShadow(QPainter& painter, const QRectF& panelRect, double radius);
// Capsule meter: track plus a fill `fillWidth` wide with a tint gradient.
void paintMeterBar(QPainter& painter, const QRectF& bar, double fillWidth, const QColor& track,
                   const QColor& tint);

// A title at the left and a value at the right of one row, centred on it.
// When the two cannot share the row even shrunk, the value goes below the
// title on rows of its own (at most `valueLines`), left-aligned; a value of
// parts joined by " · " then puts each part on a row of its own.
struct TitleValueHeader {
    QString title;
    QFont titleFont;
    double titleMinimumScale = 1.0;
    QColor titleColor;
    QString value;
    QFont valueFont;
    double valueMinimumScale = 1.0;
    QColor valueColor;
    double gap = 6;
    int valueLines = 2;

    double height(double width) const;
    // Paints at the top of `rect`; returns the height used.
    double paint(QPainter& painter, const QRectF& rect) const;
};

// A hairline divider, horizontal (full width) or vertical (fixed length).
class CockpitDivider final : public QWidget {
public:
    explicit CockpitDivider(Qt::Orientation orientation, int length = 0, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
};
