#include "community/page/community_palette.h"

#include "platform/ui/system_colors.h"

namespace {

QColor rgb(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

}  // namespace

QColor CommunityPalette::gold() { return rgb(1.0, 0.58, 0.12); }
QColor CommunityPalette::green() { return rgb(0.12, 0.84, 0.34); }
QColor CommunityPalette::red() { return systemColor(SystemColor::red, Appearance::light); }

QColor CommunityPalette::accent() const {
    return sportMode ? rgb(0.91, 0.06, 0.045) : systemColor(SystemColor::accent, Appearance::light);
}

QColor CommunityPalette::primaryText() const { return sportMode ? rgb(1, 1, 1, 0.92) : rgb(0.105, 0.115, 0.13); }
QColor CommunityPalette::secondaryText() const { return sportMode ? rgb(1, 1, 1, 0.58) : rgb(0.39, 0.42, 0.46); }
QColor CommunityPalette::panelFill() const { return sportMode ? rgb(0.085, 0.088, 0.096) : rgb(1, 1, 1, 0.88); }
QColor CommunityPalette::headerFill() const { return sportMode ? rgb(0.02, 0.022, 0.026) : rgb(0.925, 0.935, 0.95); }
QColor CommunityPalette::outline() const { return sportMode ? rgb(1, 1, 1, 0.12) : rgb(0, 0, 0, 0.12); }
QColor CommunityPalette::fieldFill() const {
    return sportMode ? rgb(0.125, 0.128, 0.138) : rgb(0.945, 0.952, 0.965);
}

QColor communityFaded(QColor color, double opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}
