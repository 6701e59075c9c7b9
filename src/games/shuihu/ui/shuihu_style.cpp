/*
 * Style helpers. Fonts in any design other than monospaced come from GameStyle. The monospaced
 * design uses the system fixed font with a pixel size of at least 1.
 */
#include "games/shuihu/ui/shuihu_style.h"

#include <QFontDatabase>

#include <algorithm>

namespace ShuihuStyle {

QFont shuihuFont(double pixelSize, QFont::Weight weight, Design design) {
    if (design != Design::monospaced) return GameStyle::font(pixelSize, weight);
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(std::max(1, qRound(pixelSize)));
    f.setWeight(weight);
    return f;
}

QString cssColor(const QColor& color) {
    // HexArgb keeps the alpha channel, so translucent colours carry into the style sheets.
    return color.name(QColor::HexArgb);
}

} // namespace ShuihuStyle
