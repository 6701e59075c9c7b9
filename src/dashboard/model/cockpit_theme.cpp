/*
 * Builds the shared cockpit colour roles for each look once, and hands out references to those
 * lasting sets.
 */
#include "dashboard/model/cockpit_theme.h"

namespace {
CockpitColors colorsOf(Theme theme) {
    // The order follows CockpitColors' fields.
    return {themeColor(ColorRole::primaryText, theme), themeColor(ColorRole::secondaryText, theme),
            themeColor(ColorRole::track, theme),       themeColor(ColorRole::cardBase, theme),
            themeColor(ColorRole::panelFill, theme),   themeColor(ColorRole::hairline, theme)};
}
}  // namespace

const CockpitColors& CockpitColors::of(CockpitTheme theme) {
    // Both statics are built on the first call, whichever look it asks for.
    static const CockpitColors sport = colorsOf(Theme::sport);
    static const CockpitColors normal = colorsOf(Theme::normal);
    return theme.sportMode ? sport : normal;
}
