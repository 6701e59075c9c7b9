/*
 * Implements the pixel helpers used by the render tests. A widget is painted by itself onto a
 * transparent premultiplied image, and colours are then compared channel by channel or counted
 * inside a rectangle.
 */
#include "cockpit_render_support.h"

#include <cstdlib>

QImage renderAlone(QWidget* widget) {
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    // Filling with transparent first makes every pixel the widget leaves unpainted read as alpha
    // 0, so countPixelsNear skips it.
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

::testing::AssertionResult colorNear(const QColor& actual, const QColor& expected, int tolerance) {
    const int d[] = {actual.red() - expected.red(), actual.green() - expected.green(),
                     actual.blue() - expected.blue(), actual.alpha() - expected.alpha()};
    for (int v : d)
        if (std::abs(v) > tolerance)
            return ::testing::AssertionFailure() << "rgba(" << actual.red() << "," << actual.green() << ","
                                                 << actual.blue() << "," << actual.alpha() << ") vs rgba("
                                                 << expected.red() << "," << expected.green() << ","
                                                 << expected.blue() << "," << expected.alpha() << ")";
    return ::testing::AssertionSuccess();
}

int countPixelsNear(const QImage& image, const QRect& area, const QColor& color, int tolerance) {
    int count = 0;
    // Both loops run inclusively because QRect's bottom() and right() are the last row and column
    // inside the rectangle.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels under alpha 200 are skipped, so faint antialiased edges and the transparent
            // background never count toward the colour.
            if (c.alpha() < 200) continue;
            if (std::abs(c.red() - color.red()) <= tolerance && std::abs(c.green() - color.green()) <= tolerance &&
                std::abs(c.blue() - color.blue()) <= tolerance)
                ++count;
        }
    return count;
}
