#pragma once

#include "platform/colors/theme_colors.h"

#include <QColor>

// The dashboard's appearance flag. The dashboard sets it once at its root;
// the cockpit components read it (see dashboard/cockpit_painting.h).
struct CockpitTheme {
    bool sportMode = false;
    Theme theme() const { return sportMode ? Theme::sport : Theme::normal; }
    friend bool operator==(const CockpitTheme&, const CockpitTheme&) = default;
};

// The colour roles every cockpit component shares, in one look, from the
// one colour source.
struct CockpitColors {
    QColor primaryText;
    QColor secondaryText;
    QColor track;
    QColor cardBase;
    QColor panelFill;
    QColor hairline;

    static const CockpitColors& of(CockpitTheme theme);
};
