/*
 * Draws the rounded container that holds each block of the cleanup page. The constructor sets up
 * the padded content layout that callers fill, and paintEvent paints the themed fill and border
 * behind it.
 */
#include "cleanup/ui/disk_cleanup_panel.h"

#include <QPainter>
#include <QVBoxLayout>

DiskCleanupPanel::DiskCleanupPanel(const DiskCleanupPalette& palette, QWidget* parent)
    : QWidget(parent), m_palette(palette), m_content(new QVBoxLayout(this)) {
    m_content->setContentsMargins(14, 14, 14, 14);
    m_content->setSpacing(12);
    m_content->setAlignment(Qt::AlignTop);
    // Expanding horizontally makes the panel take the whole width offered, while its height
    // follows its content.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void DiskCleanupPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is centred on the edge of the rounded rectangle.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(m_palette.panelBorder(), 1));
    p.setBrush(m_palette.panelFill());
    p.drawRoundedRect(box, 10, 10);
}

