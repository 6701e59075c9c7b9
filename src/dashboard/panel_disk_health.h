#pragma once

#include "dashboard/disk_health_check_feedback.h"
#include "dashboard/model/cockpit_content.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class DiskHealthScoreGauge;
class DiskHealthSignalView;
class StatusCenterPanel;

// The Check button: a filled button in the tint, labelled by the feedback.
class DiskHealthCheckButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit DiskHealthCheckButton(QWidget* parent = nullptr);

    void setState(DiskHealthCheckFeedback feedback, const QColor& tint);
    DiskHealthCheckFeedback feedback() const { return m_feedback; }
    QString labelText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DiskHealthCheckFeedback m_feedback = DiskHealthCheckFeedback::idle;
    QColor m_tint;
    // Turns the indeterminate progress indicator while checking.
    QTimer m_spin;
    QElapsedTimer m_spinClock;
};

// What the Check column shows.
struct DiskHealthCheckView {
    DiskHealthCheckFeedback feedback = DiskHealthCheckFeedback::idle;
    bool modelRefreshing = false;
    QDateTime checkedAt;
    friend bool operator==(const DiskHealthCheckView&, const DiskHealthCheckView&) = default;
};

// The full-width disk health panel: score ring, four signal tiles and the
// Check column. Pressing Check emits checkRequested; the page runs the cycle.
class DiskHealthPanel final : public QWidget {
    Q_OBJECT
public:
    explicit DiskHealthPanel(QWidget* parent = nullptr);

    void setFields(const DiskHealthPanelFields& fields);
    void setCheckView(const DiskHealthCheckView& view);

    StatusCenterPanel* panel() const { return m_panel; }
    DiskHealthCheckButton* checkButton() const { return m_button; }
    DiskHealthScoreGauge* scoreGauge() const { return m_score; }
    DiskHealthSignalView* tile(int index) const { return m_tiles[index]; }
    // "结果已更新 / Result updated" or "上次检测 / Last check", and the time below it.
    QString resultLineText() const;
    QString checkTimeLineText() const;

signals:
    void checkRequested();

private:
    void refreshCheckColumn();

    StatusCenterPanel* m_panel;
    DiskHealthScoreGauge* m_score;
    DiskHealthSignalView* m_tiles[4];
    DiskHealthCheckButton* m_button;
    QWidget* m_checkLines;
    DiskHealthPanelFields m_fields;
    DiskHealthCheckView m_check;
};
