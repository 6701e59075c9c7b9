#pragma once

#include "dashboard/cockpit_painting.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// Hosts a cockpit component under a theme, as the dashboard's root would.
struct ThemedHost {
    explicit ThemedHost(bool sport) : root(std::make_unique<QWidget>()) {
        setCockpitTheme(root.get(), CockpitTheme{sport});
    }
    template <typename Widget>
    Widget* add(Widget* widget, QSize size) {
        widget->setParent(root.get());
        widget->setGeometry(QRect(QPoint(0, 0), size));
        root->resize(size);
        return widget;
    }
    std::unique_ptr<QWidget> root;
};

// The widget painted alone, on a transparent image, so pixels show its own colours.
QImage renderAlone(QWidget* widget);

// Whether two colours agree within `tolerance` per channel (0-255), alpha included.
::testing::AssertionResult colorNear(const QColor& actual, const QColor& expected, int tolerance = 3);

// How many pixels of `area` are within `tolerance` of `color` (alpha ignored).
int countPixelsNear(const QImage& image, const QRect& area, const QColor& color, int tolerance = 10);
