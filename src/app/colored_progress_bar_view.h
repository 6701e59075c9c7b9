#pragma once

#include "platform/colors/theme_colors.h"

#include <QWidget>

// A thin rounded bar: a faint track with a tinted fill of `progress` of its width.
class ColoredProgressBarView final : public QWidget {
    Q_OBJECT
public:
    explicit ColoredProgressBarView(QWidget* parent = nullptr);

    double progress() const { return m_progress; }
    // Clamped to 0...1.
    void setProgress(double progress);
    ColorRole barColor() const { return m_barColor; }
    void setBarColor(ColorRole color);
    // Opacity of the separator colour that draws the track.
    void setTrackOpacity(double opacity);
    void setCornerRadius(double radius);

    QSize sizeHint() const override { return {86, 4}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_progress = 0;
    ColorRole m_barColor = ColorRole::blue;
    double m_trackOpacity = 0.45;
    double m_cornerRadius = 2;
};
