/*
 * Maps the page's colour roles onto theme colours. gold and green use themeColor's default theme,
 * and red is pinned to the normal theme, so none of the three changes with sportMode. The instance
 * colours pick the sport or normal theme from sportMode. The *Text variants pass the fixed colours
 * through readableText so they stay legible on the current theme.
 */
#include "community/page/community_palette.h"

namespace {
Theme themeOf(bool sportMode) { return sportMode ? Theme::sport : Theme::normal; }
}  // namespace

QColor CommunityPalette::gold() { return themeColor(ColorRole::paletteOrange); }
QColor CommunityPalette::green() { return themeColor(ColorRole::paletteGreen); }
QColor CommunityPalette::red() { return themeColor(ColorRole::red, Theme::normal); }

QColor CommunityPalette::accent() const {
    // Sport mode swaps the accent role for the palette's red; otherwise the normal theme's accent
    // is used.
    return sportMode ? themeColor(ColorRole::paletteRed) : themeColor(ColorRole::accent, Theme::normal);
}

QColor CommunityPalette::primaryText() const { return themeColor(ColorRole::primaryText, themeOf(sportMode)); }
QColor CommunityPalette::secondaryText() const { return themeColor(ColorRole::secondaryText, themeOf(sportMode)); }
QColor CommunityPalette::panelFill() const { return themeColor(ColorRole::sheetFill, themeOf(sportMode)); }
QColor CommunityPalette::headerFill() const { return themeColor(ColorRole::headerFill, themeOf(sportMode)); }
QColor CommunityPalette::outline() const { return themeColor(ColorRole::hairline, themeOf(sportMode)); }
QColor CommunityPalette::fieldFill() const { return themeColor(ColorRole::fieldFill, themeOf(sportMode)); }
QColor CommunityPalette::secondaryLabel() const { return themeColor(ColorRole::secondaryLabel, themeOf(sportMode)); }
QColor CommunityPalette::goldText() const { return readableText(gold(), themeOf(sportMode)); }
QColor CommunityPalette::greenText() const { return readableText(green(), themeOf(sportMode)); }
QColor CommunityPalette::redText() const { return readableText(red(), themeOf(sportMode)); }
