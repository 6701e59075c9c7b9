#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

class QPainter;

// An indeterminate progress arc in `rect`: a faint ring with a short arc
// that turns with the clock, once a second. Also drawn into icons.
void paintProgressArc(QPainter& p, const QRectF& rect, const QColor& color);

// The small turning mark of work under way, 14 square; it turns only while
// shown. Pages differ only in how it is drawn.
class ProgressMark final : public QWidget {
    Q_OBJECT
public:
    enum class Style {
        arc,     // paintProgressArc
        spokes,  // a ring of spokes whose bright end steps round on each tick
    };

    ProgressMark(Style style, QColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void paintSpokes(QPainter& p) const;

    Style m_style;
    QColor m_color;
    QTimer m_turn;
    int m_step = 0;
};
