/*
 * Maps named colours to fixed RGB or RGBA values, each with a light and a dark variant. The
 * variant is chosen from the lightness of the application palette's window colour unless the
 * caller passes an appearance.
 */
#include "platform/ui/system_colors.h"

#include <QGuiApplication>
#include <QPalette>

Appearance currentAppearance() {
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // Lightness runs from 0 to 255, so a window colour with a lightness of 127 or less counts as
    // dark.
    return window.lightness() < 128 ? Appearance::dark : Appearance::light;
}

QColor systemColor(SystemColor name, Appearance appearance) {
    const bool dark = appearance == Appearance::dark;
    switch (name) {
    case SystemColor::red: return dark ? QColor(255, 69, 58) : QColor(255, 59, 48);
    case SystemColor::orange: return dark ? QColor(255, 159, 10) : QColor(255, 149, 0);
    case SystemColor::yellow: return dark ? QColor(255, 214, 10) : QColor(255, 204, 0);
    case SystemColor::green: return dark ? QColor(48, 209, 88) : QColor(52, 199, 89);
    case SystemColor::blue: return dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
    case SystemColor::teal: return dark ? QColor(64, 200, 224) : QColor(48, 176, 199);
    case SystemColor::cyan: return dark ? QColor(100, 210, 255) : QColor(50, 173, 230);
    case SystemColor::purple: return dark ? QColor(191, 90, 242) : QColor(175, 82, 222);
    case SystemColor::indigo: return dark ? QColor(94, 92, 230) : QColor(88, 86, 214);
    // The label, secondary label and separator colours carry alpha, so they blend with whatever
    // they are drawn on.
    case SystemColor::label: return dark ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217);
    case SystemColor::secondaryLabel: return dark ? QColor(235, 235, 245, 153) : QColor(60, 60, 67, 153);
    case SystemColor::separator: return dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 26);
    case SystemColor::controlBackground: return dark ? QColor(30, 30, 30) : QColor(255, 255, 255);
    case SystemColor::accent: {
        // The desktop's highlight stands for the accent colour.
        const QColor highlight = QGuiApplication::palette().color(QPalette::Highlight);
        // A palette without a valid highlight falls back to blue in the same appearance.
        return highlight.isValid() ? highlight : systemColor(SystemColor::blue, appearance);
    }
    }
    // This is reached only for a value outside the enum, and it yields an invalid QColor.
    return {};
}
