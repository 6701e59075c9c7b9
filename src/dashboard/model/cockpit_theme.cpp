#include "dashboard/model/cockpit_theme.h"

namespace {
QColor rgb(double r, double g, double b, double a = 1.0) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }
}  // namespace

namespace DashboardPalette {
QColor red() { return rgb(0.91, 0.06, 0.045); }
QColor orange() { return rgb(1.0, 0.58, 0.12); }
QColor cyan() { return rgb(0.14, 0.78, 0.92); }
QColor green() { return rgb(0.12, 0.84, 0.34); }
}  // namespace DashboardPalette

namespace PlatformColors {
QColor red() { return rgb(1.0, 0.231, 0.188); }
QColor purple() { return rgb(0.686, 0.322, 0.871); }
QColor indigo() { return rgb(0.345, 0.337, 0.839); }
QColor blue() { return rgb(0.0, 0.478, 1.0); }
QColor green() { return rgb(0.204, 0.78, 0.349); }
QColor accent() { return blue(); }
QColor secondary(CockpitTheme theme) {
    return theme.sportMode ? QColor(235, 235, 245, 153) : QColor(60, 60, 67, 153);
}
}  // namespace PlatformColors

const CockpitColors& CockpitColors::of(CockpitTheme theme) {
    static const CockpitColors sport{
        rgb(1, 1, 1, 0.92), rgb(1, 1, 1, 0.58),      rgb(0.02, 0.022, 0.026),
        rgb(0.125, 0.128, 0.138), rgb(0.085, 0.088, 0.096), rgb(1, 1, 1, 0.12),
    };
    static const CockpitColors normal{
        rgb(0.105, 0.115, 0.13), rgb(0.39, 0.42, 0.46),          rgb(0.945, 0.952, 0.965),
        rgb(1, 1, 1, 0.96),      rgb(0.925, 0.935, 0.95, 0.92), rgb(0, 0, 0, 0.12),
    };
    return theme.sportMode ? sport : normal;
}

QColor withOpacity(const QColor& color, double opacity) {
    QColor result = color;
    result.setAlphaF(float(color.alphaF() * opacity));
    return result;
}
