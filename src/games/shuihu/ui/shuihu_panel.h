#pragma once

#include <QColor>
#include <QWidget>

// A rounded panel: a ground and a thin outline, behind its children.
class ShuihuPanel final : public QWidget {
    Q_OBJECT
public:
    ShuihuPanel(QColor ground, QColor outline, double radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_ground;
    QColor m_outline;
    double m_radius;
};
