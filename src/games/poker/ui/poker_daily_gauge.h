#pragma once

#include <QWidget>

// Today's winnings against the daily limit: a caption with the percentage,
// a capsule bar (never thinner than 3 points) and the points left today.
class PokerDailyGauge final : public QWidget {
    Q_OBJECT
public:
    explicit PokerDailyGauge(QWidget* parent = nullptr);

    // `progress` within 0 and 1; `remaining` in points.
    void setValues(double progress, qint64 remaining);

    QString percentText() const;
    QString remainingText() const;
    // The bar's filled width at the current width.
    double fillWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QRectF barRect() const;

    double m_progress = 0;
    qint64 m_remaining = 0;
};
