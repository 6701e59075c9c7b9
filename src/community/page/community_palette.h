#pragma once

#include "platform/colors/theme_colors.h"

#include <QColor>

// The community page's colours. Two are fixed; the rest follow the
// dashboard's sport theme ("dashboardSportThemeEnabled"), which the page
// reads for itself and hands to every panel.
struct CommunityPalette {
    bool sportMode = false;

    // Point amounts, the top three ranks, the discussion's notices.
    static QColor gold();
    // Positive states: earning, other users' avatars, received and sent gifts.
    static QColor green();
    // Errors.
    static QColor red();
    // The three as colours of texts, readable on this look's panels.
    QColor goldText() const;
    QColor greenText() const;
    QColor redText() const;

    QColor accent() const;
    QColor primaryText() const;
    QColor secondaryText() const;
    QColor panelFill() const;
    QColor headerFill() const;
    QColor outline() const;
    // Behind text fields and discussion rows.
    QColor fieldFill() const;
    // The desktop's secondary foreground, in this look.
    QColor secondaryLabel() const;

    friend bool operator==(const CommunityPalette&, const CommunityPalette&) = default;
};
