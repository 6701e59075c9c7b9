/*
 * Paints one disk health signal tile: a symbol with a title line, a tinted value line, and up to
 * two detail lines, stacked with fixed gaps of 5. setFields stores the texts and repaints only
 * when they change. sizeHint sums the same line heights that paintEvent uses, so the layout height
 * and the drawing agree.
 */
#include "dashboard/panel_disk_health_signal.h"

#include "dashboard/cockpit_painting.h"
#include "dashboard/model/cockpit_text.h"
#include "platform/ui/symbols.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr double kSpacing = 5;

QFont labelFont() { return cockpitCaption2Font(QFont::DemiBold); }
QFont valueFont() { return cockpitCalloutFont(QFont::DemiBold); }
QFont detailFont() { return cockpitCaption2Font(); }
}  // namespace

DiskHealthSignalView::DiskHealthSignalView(QWidget* parent) : QWidget(parent) {
    // The width expands and the height is fixed, so the panel row shares its width among the tiles
    // while each tile keeps the height of its sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DiskHealthSignalView::setFields(const DiskHealthSignalFields& fields) {
    if (fields == m_fields) return;
    m_fields = fields;
    // One element for assistive technology, as the three texts read together.
    setAccessibleName(fields.title + QStringLiteral(", ") + fields.value + QStringLiteral(", ") + fields.detail);
    update();
}

QSize DiskHealthSignalView::sizeHint() const {
    return {140, int(std::ceil(textLineHeight(labelFont()) + kSpacing + textLineHeight(valueFont()) + kSpacing +
                               textLineHeight(detailFont(), 2)))};
}

// A minimum width of 60 lets the tile be squeezed well below its preferred 140, while the height
// stays that of sizeHint.
QSize DiskHealthSignalView::minimumSizeHint() const { return {60, sizeHint().height()}; }

void DiskHealthSignalView::paintEvent(QPaintEvent*) {
    const CockpitColors& colors = CockpitColors::of(cockpitTheme(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = this->width();

    const double labelHeight = textLineHeight(labelFont());
    // The symbol is a square 2 smaller than the label line, drawn 1 down, so it is centred on that
    // line.
    const double symbolSide = labelHeight - 2;
    paintSymbol(painter, QRectF(0, 1, symbolSide, symbolSide), m_fields.systemImage, colors.secondaryText);
    const double titleLeft = symbolSide + 4;
    drawCockpitText(painter, QRectF(titleLeft, 0, width - titleLeft, labelHeight), m_fields.title, labelFont(),
                    colors.secondaryText, {.minimumScale = 0.72});

    double y = labelHeight + kSpacing;
    const double valueHeight = textLineHeight(valueFont());
    // Only the value takes the field's tint, passed through readableText for the current theme;
    // the title and the detail use the secondary text colour.
    drawCockpitText(painter, QRectF(0, y, width, valueHeight), m_fields.value, valueFont(),
                    readableText(m_fields.tint, cockpitTheme(this).theme()),
                    {.minimumScale = 0.7});
    y += valueHeight + kSpacing;
    drawCockpitText(painter, QRectF(0, y, width, textLineHeight(detailFont(), 2)), m_fields.detail, detailFont(),
                    colors.secondaryText, {.maxLines = 2, .minimumScale = 0.72});
}
