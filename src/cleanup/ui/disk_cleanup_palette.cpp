/*
 * Holds the page's colours: fixed accent, green, amber and red hues, plus text, panel and header
 * colours that switch on sportMode between a dark set and a light set. readable() delegates to the
 * shared theme colours, and diskCleanupFaded scales a colour's opacity.
 */
#include "cleanup/ui/disk_cleanup_palette.h"

#include "platform/colors/theme_colors.h"

namespace {

// Takes components in the 0–1 range and narrows them to float for QColor.
QColor rgb(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

} // namespace

QColor DiskCleanupPalette::accent() { return rgb(0.14, 0.78, 0.92); }
QColor DiskCleanupPalette::green() { return rgb(0.12, 0.84, 0.34); }
QColor DiskCleanupPalette::amber() { return rgb(1.0, 0.58, 0.12); }
QColor DiskCleanupPalette::red() { return rgb(0.91, 0.06, 0.045); }

QColor DiskCleanupPalette::textPrimary() const {
    return sportMode ? rgb(1, 1, 1, 0.92) : rgb(0.105, 0.115, 0.13);
}

QColor DiskCleanupPalette::textSecondary() const {
    return sportMode ? rgb(1, 1, 1, 0.58) : rgb(0.39, 0.42, 0.46);
}

QColor DiskCleanupPalette::panelFill() const {
    return sportMode ? rgb(0.085, 0.088, 0.096) : rgb(1, 1, 1, 0.9);
}

QColor DiskCleanupPalette::panelBorder() const {
    return sportMode ? rgb(1, 1, 1, 0.12) : rgb(0, 0, 0, 0.12);
}

QColor DiskCleanupPalette::headerFill() const {
    return sportMode ? rgb(0.02, 0.022, 0.026) : rgb(0.945, 0.952, 0.965);
}

QColor DiskCleanupPalette::headerOutline() const {
    // The header outline reuses the panel border in both modes.
    return panelBorder();
}

QColor DiskCleanupPalette::readable(const QColor& hue, const QColor& underlay) const {
    return readableText(hue, sportMode ? Theme::sport : Theme::normal, underlay);
}

QColor diskCleanupFaded(QColor color, double opacity) {
    // The opacity multiplies any alpha already present; for example, the sport-mode secondary text
    // at 0.58 faded by 0.5 ends at 0.29.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}
