#pragma once

#include <QColor>

// The dashboard's appearance flag. The dashboard sets it once at its root;
// the cockpit components read it (see dashboard/cockpit_environment.h).
struct CockpitTheme {
    bool sportMode = false;
    friend bool operator==(const CockpitTheme&, const CockpitTheme&) = default;
};

// The four fixed colours shared by the dashboard and its components.
namespace DashboardPalette {
QColor red();
QColor orange();
QColor cyan();
QColor green();
}  // namespace DashboardPalette

// Stand-ins for the desktop's named colours, which elsewhere follow the
// light or dark appearance. Fixed light-appearance values, kept here only;
// the secondary foreground also has its dark value, because the sport look
// turns the dashboard dark and a light-appearance grey would vanish there.
namespace PlatformColors {
QColor red();
QColor purple();
QColor indigo();
QColor blue();
QColor green();
QColor accent();
// Foreground of secondary content.
QColor secondary(CockpitTheme theme = {});
}  // namespace PlatformColors

// The colour roles every cockpit component shares, per look.
struct CockpitColors {
    QColor primaryText;
    QColor secondaryText;
    QColor track;
    QColor cardBase;
    QColor panelFill;
    QColor hairline;

    static const CockpitColors& of(CockpitTheme theme);
};

// `color` with its opacity multiplied by `opacity`.
QColor withOpacity(const QColor& color, double opacity);
