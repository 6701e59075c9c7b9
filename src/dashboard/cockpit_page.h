#pragma once

#include "dashboard/cockpit_health_check.h"
#include "dashboard/model/cockpit_content.h"
#include "dashboard/panel_disk_health.h"

#include <QDateTime>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class AppState;
class MetricGauge;
class StatusCenterPanel;
class StatusRow;
class SummaryPill;

// The cockpit page body: the system health, disk analysis and Codex quota
// panels side by side, the disk health panel below.
//
// Bound to the model it re-renders after each burst of model changes and
// runs the Check button's cycle over the dashboard's feedback state; built
// without one it draws what `render` is given (tests, benchmark).
//
// The disk analysis subtitle also advances on its own every 60 s counted from
// the session start, while nothing else changes.
class CockpitPage final : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit CockpitPage(QWidget* parent = nullptr);
    CockpitPage(AppState& state, DiskHealthCheckFeedbackState& feedback, QWidget* parent = nullptr);

    void render(const CockpitInputs& inputs);
    void renderCheck(const DiskHealthCheckView& view);
    // The clock of the one-minute timeline (the wall clock by default).
    void setClock(Clock clock);

    StatusCenterPanel* systemHealthPanel() const { return m_systemHealth; }
    StatusCenterPanel* diskAnalysisPanel() const { return m_diskAnalysis; }
    StatusCenterPanel* codexQuotaPanel() const { return m_codexQuota; }
    DiskHealthPanel* diskHealthPanel() const { return m_diskHealth; }
    MetricGauge* systemGauge(int index) const { return m_systemGauges[index]; }
    MetricGauge* diskUsedGauge() const { return m_diskUsed; }
    StatusRow* growthRow() const { return m_growth; }
    StatusRow* readRow() const { return m_read; }
    StatusRow* writeRow() const { return m_write; }
    MetricGauge* fiveHourGauge() const { return m_fiveHour; }
    MetricGauge* weeklyGauge() const { return m_weekly; }
    StatusRow* planRow() const { return m_plan; }

signals:
    void checkRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncWithModel();
    void syncCheck();
    void renderDiskAnalysis();
    void scheduleTimeline();

    StatusCenterPanel* m_systemHealth;
    StatusCenterPanel* m_diskAnalysis;
    StatusCenterPanel* m_codexQuota;
    DiskHealthPanel* m_diskHealth;
    std::array<MetricGauge*, 3> m_systemGauges{};
    MetricGauge* m_diskUsed;
    StatusRow* m_growth;
    StatusRow* m_read;
    StatusRow* m_write;
    MetricGauge* m_fiveHour;
    MetricGauge* m_weekly;
    StatusRow* m_plan;

    AppState* m_state = nullptr;
    DiskHealthCheckFeedbackState* m_feedback = nullptr;
    std::optional<DiskHealthCheckCycle> m_cycle;
    quint64 m_seenCheckSequence = 0;
    // Merges a burst of model changes into one render on the next turn.
    QTimer m_sync;

    CockpitInputs m_inputs;
    Clock m_clock;
    QTimer m_timeline;
};

// The seven pills of the summary strip bound to the model, children of
// `parent`, in order.
QList<QWidget*> cockpitSummaryPills(AppState& state, QWidget* parent);

// The same pills unbound, for tests and the benchmark.
std::array<SummaryPill*, 7> makeCockpitSummaryPills(QWidget* parent);
void renderCockpitSummaryPills(const std::array<SummaryPill*, 7>& pills, const CockpitInputs& inputs);
