#pragma once

#include <QColor>

// The cleanup page's colours. Four are fixed; the rest follow the theme flag
// ("dashboardSportThemeEnabled"), so a palette is made afresh from the flag
// whenever the page draws.
struct DiskCleanupPalette {
    bool sportMode = false;

    static QColor accent();
    static QColor green();
    static QColor amber();
    static QColor red();

    QColor textPrimary() const;    // titles and values
    QColor textSecondary() const;  // descriptions and notes
    QColor panelFill() const;
    QColor panelBorder() const;
    QColor headerFill() const;
    QColor headerOutline() const;
    // `hue` as a text colour on this theme's grounds, over `underlay`.
    QColor readable(const QColor& hue, const QColor& underlay = Qt::transparent) const;
};

// `color` with its opacity multiplied by `opacity`.
QColor diskCleanupFaded(QColor color, double opacity);
