#pragma once

// Offscreen rendering of a widget for pixel checks.

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>

// Renders `widget` at its current size (its size hint when it has none yet)
// over `background`.
inline QImage render(QWidget& widget, QColor background = Qt::transparent) {
    if (widget.size().isEmpty() || !widget.testAttribute(Qt::WA_Resized)) widget.resize(widget.sizeHint());
    QApplication::processEvents();
    QImage image(widget.size(), background.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    image.fill(background);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline QColor pixel(const QImage& image, QPoint at) {
    return image.pixelColor(at);
}
