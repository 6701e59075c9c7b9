/*
 * Two small painted widgets. SymbolView keeps a symbol name, a colour and an optional backdrop,
 * and each setter repaints it. On paint it fills the backdrop over the whole box, then hands
 * paintSymbol a square of m_symbolSide centred in the box. HairlineDivider fixes one dimension at
 * 1 pixel, lets the other expand or pins it to a given length, and fills its whole rect with one
 * colour.
 */
#include "platform/ui/symbol_view.h"

#include "platform/ui/symbols.h"

#include <QPainter>

SymbolView::SymbolView(QString symbol, QColor color, QSize box, double symbolSide, QWidget* parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_color(color), m_symbolSide(symbolSide) {
    setFixedSize(box);
}

void SymbolView::setBackdrop(Backdrop backdrop, QColor fill, double cornerRadius) {
    m_backdrop = backdrop;
    m_backdropFill = fill;
    m_cornerRadius = cornerRadius;
    update();
}

void SymbolView::setSymbol(const QString& symbol, const QColor& color) {
    m_symbol = symbol;
    m_color = color;
    update();
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_backdropFill);
    // The backdrop shape fills the whole widget rectangle, so a circle backdrop is drawn as an
    // ellipse unless the box is square.
    if (m_backdrop == Backdrop::circle) p.drawEllipse(QRectF(rect()));
    if (m_backdrop == Backdrop::roundedTile) p.drawRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    if (m_symbol.isEmpty()) return;
    const QPointF centre = QRectF(rect()).center();
    paintSymbol(p, QRectF(centre.x() - m_symbolSide / 2, centre.y() - m_symbolSide / 2, m_symbolSide, m_symbolSide),
                m_symbol, m_color);
}

HairlineDivider::HairlineDivider(QColor color, Qt::Orientation orientation, QWidget* parent)
    : HairlineDivider(color, orientation, 0, parent) {}

HairlineDivider::HairlineDivider(QColor color, Qt::Orientation orientation, int length, QWidget* parent)
    : QWidget(parent), m_color(color) {
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A length of 0 or less leaves the width expanding with the layout.
        if (length > 0) setFixedWidth(length);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        if (length > 0) setFixedHeight(length);
    }
}

void HairlineDivider::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), m_color); }
