#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// The colour as a style sheet writes it, alpha included.
QString styleSheetColor(const QColor& color);

// A plain-text label in `font` and `color` (the colour may be translucent).
QLabel* coloredLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
