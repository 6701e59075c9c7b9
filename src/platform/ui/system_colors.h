#pragma once

#include <QColor>

// The desktop's named colours. They follow the light or dark appearance, so
// they are looked up at the moment of drawing rather than stored.
enum class Appearance { light, dark };

enum class SystemColor {
    red,
    orange,
    yellow,
    green,
    blue,
    teal,
    cyan,
    purple,
    indigo,
    label,
    secondaryLabel,
    separator,
    controlBackground,
    accent,
};

// The appearance of the application palette (dark when its window colour is dark).
Appearance currentAppearance();

QColor systemColor(SystemColor name, Appearance appearance = currentAppearance());
