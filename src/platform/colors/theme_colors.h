#pragma once

#include <QColor>
#include <QPalette>

// The one source of colour for every surface and page: semantic roles, each
// with a value per theme. The normal theme is light; the sport theme (the
// dashboard's "dashboardSportThemeEnabled") is dark. Views ask for a role in
// the theme they draw in; no page keeps colours of its own that stand in for
// these.
enum class Theme { normal, sport };

enum class ColorRole {
    // Hues named like the desktop's, tuned for each theme's grounds.
    red,
    orange,
    yellow,
    green,
    blue,
    teal,
    cyan,
    purple,
    indigo,
    accent,
    // Standard controls and plain windows.
    label,
    secondaryLabel,
    separator,
    controlBackground,
    windowBackground,
    // The dashboard's own pages (cockpit, cleanup, community) and the header.
    primaryText,
    secondaryText,
    track,
    cardBase,
    panelFill,
    headerFill,
    fieldFill,
    hairline,
    // The panels of the cleanup and community pages, the dashboard's header
    // band and its tab strip.
    sheetFill,
    bandFill,
    tabStripFill,
    // The dashboard palette: fixed hues, the same in both themes.
    paletteRed,
    paletteOrange,
    paletteCyan,
    paletteGreen,
};

// The theme of the application palette (sport when its window colour is dark).
Theme currentTheme();

QColor themeColor(ColorRole role, Theme theme = currentTheme());

// `hue` as a text colour for `theme`: the same hue, darkened on the normal
// theme's light grounds or lightened on the sport theme's dark ones just as
// far as body text needs to stand out (4.5:1). Colours that already do are
// returned as they are. `underlay` is a translucent fill laid on the
// theme's ground under the text (a text on a tinted badge).
QColor readableText(const QColor& hue, Theme theme, const QColor& underlay = Qt::transparent);

// The contrast between two colours as readers see it, 1 to 21; a
// translucent `foreground` counts as laid over `background`.
double contrastRatio(const QColor& foreground, const QColor& background);

// Black or white, whichever reads better on `fill` (labels of tinted buttons).
QColor labelOn(const QColor& fill);

// A complete widget palette for `theme` from the roles, so a page that sets
// it inherits nothing it did not choose from the window around it.
QPalette themePalette(Theme theme);

// `color` with its opacity multiplied by `opacity`.
QColor withOpacity(const QColor& color, double opacity);
