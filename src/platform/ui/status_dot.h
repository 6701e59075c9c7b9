#pragma once

#include "platform/ui/system_colors.h"

#include <QWidget>

// A small filled circle that marks a state, such as the green "running" dot.
class StatusDot final : public QWidget {
public:
    StatusDot(int diameter, SystemColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    SystemColor m_color;
};
