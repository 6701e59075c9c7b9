#pragma once

#include "app/menu_bar_status.h"

#include <QIcon>
#include <QString>

class QPainter;
class QRect;

// The picture of the status item: the window's label, its remaining
// percentage and a tinted bar, drawn on a dark tile so it reads on light and
// dark panels alike. Trays show a square icon of 16 to 32 pixels, so every
// size is drawn afresh: the label on top, the figure large below it, the bar
// along the bottom, each on whole pixel rows of its own.
class MenuBarStatusProgressView {
public:
    QString labelText;
    QString percentText;
    double progress = 0; // fill fraction, 0 to 1
    ColorRole fillColor = ColorRole::blue;

    void apply(const MenuBarStatusSnapshot& snapshot);

    // The figure as the icon shows it: the percent text, "--" when the value
    // is not reported, without "%" when it would not fit at this size.
    static QString figureText(const QString& percentText);

    void paint(QPainter& painter, const QRect& box) const;
    // An icon that draws the current values at any size.
    QIcon icon() const;
};
