#pragma once

#include "platform/colors/theme_colors.h"

#include <QWidget>

// A small filled circle that marks a state, such as the green "running" dot.
class StatusDot final : public QWidget {
public:
    StatusDot(int diameter, ColorRole color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ColorRole m_color;
};
