#pragma once

#include "platform/colors/theme_colors.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The theme a widget is drawn in, read from the window colour it inherits.
Theme widgetTheme(const QWidget* widget);

// The colour as a style sheet writes it, alpha included.
QString styleSheetColor(const QColor& color);

// A plain-text label in `font` and `color` (the colour may be translucent).
QLabel* coloredLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
