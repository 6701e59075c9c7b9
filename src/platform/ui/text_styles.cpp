/*
 * Builds a font from the application's font at a fixed pixel size for each style, so sizes stay
 * the same whatever the desktop's point size.
 */
#include "platform/ui/text_styles.h"

#include <QApplication>

QFont textStyleFont(TextStyle style, QFont::Weight weight) {
    int pixels = 13;
    QFont::Weight fallbackWeight = QFont::Normal;
    switch (style) {
    case TextStyle::largeTitle: pixels = 26; break;
    case TextStyle::title: pixels = 22; break;
    case TextStyle::title2: pixels = 17; break;
    case TextStyle::title3: pixels = 15; break;
    case TextStyle::headline: pixels = 13; fallbackWeight = QFont::Bold; break;
    case TextStyle::body: pixels = 13; break;
    case TextStyle::callout: pixels = 12; break;
    case TextStyle::subheadline: pixels = 11; break;
    case TextStyle::footnote: pixels = 10; break;
    case TextStyle::caption: pixels = 10; break;
    case TextStyle::caption2: pixels = 10; break;
    }
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    // Normal stands for the style's own weight, so a headline asked for at Normal still comes out
    // bold.
    font.setWeight(weight == QFont::Normal ? fallbackWeight : weight);
    return font;
}
