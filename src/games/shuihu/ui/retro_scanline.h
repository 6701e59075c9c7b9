#pragma once

#include <QWidget>

class QVariantAnimation;

// The glowing line that sweeps down the stage while a draw runs: 320 points
// in 0.85 s, then again from the top, for as long as it is shown. Each time
// it comes on screen it starts from the top. It fades in and out.
class RetroScanline final : public QWidget {
    Q_OBJECT
public:
    static constexpr double sweepDistance = 320;
    static constexpr int sweepMilliseconds = 850;
    static constexpr double lineWidth = 219;
    static constexpr double lineHeight = 3;

    explicit RetroScanline(QWidget* parent = nullptr);

    double offset() const { return m_offset; }
    double opacity() const { return m_opacity; }
    // Shows or hides the line with a short fade.
    void setShown(bool shown);

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    double m_offset = 0;
    double m_opacity = 0;
    bool m_shown = false;
    QVariantAnimation* m_sweep;
    QVariantAnimation* m_fade;
};
