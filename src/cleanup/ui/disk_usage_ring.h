#pragma once

#include <QColor>
#include <QWidget>

// The ring gauge of the disk in use: a faint track, an arc from the top
// running clockwise over the used share, and the percentage with "已使用 /
// Used" in the middle.
class DiskUsageRing final : public QWidget {
    Q_OBJECT
public:
    DiskUsageRing(QColor tint, QColor textColor, QColor secondaryText, QWidget* parent = nullptr);

    double usedPercent() const { return m_usedPercent; }
    void setUsedPercent(double usedPercent);
    QString percentText() const;

    QSize sizeHint() const override { return {112, 112}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_usedPercent = 0;
    QColor m_tint;
    QColor m_textColor;
    QColor m_secondaryText;
};
