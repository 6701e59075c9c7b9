#pragma once

#include "app/colored_progress_bar_view.h"
#include "monitoring/codex_quota_snapshot.h"
#include "monitoring/system_snapshot.h"
#include "platform/colors/theme_colors.h"
#include "platform/ui/touch_bar.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

class AppState;
class QLabel;

// The five gauges of the Touch Bar strip, left to right.
enum class TouchBarMetric { cpu, memory, disk, battery, codex };
inline constexpr TouchBarMetric kAllTouchBarMetrics[] = {TouchBarMetric::cpu, TouchBarMetric::memory,
                                                         TouchBarMetric::disk, TouchBarMetric::battery,
                                                         TouchBarMetric::codex};

// What one gauge shows.
struct TouchBarMetricSnapshot {
    QString text;
    double progress = 0; // 0 to 1
    ColorRole color = ColorRole::blue;

    friend bool operator==(const TouchBarMetricSnapshot&, const TouchBarMetricSnapshot&) = default;
};

using TouchBarMetricSnapshots = std::map<TouchBarMetric, TouchBarMetricSnapshot>;

// The gauges' texts, fractions and colours for one machine sample and quota.
TouchBarMetricSnapshots touchBarMetricSnapshots(const SystemSnapshot& system, const CodexQuotaSnapshot& quota);

// One gauge: a one-line text over a thin bar.
class TouchBarMetricSegmentView final : public QWidget {
    Q_OBJECT
public:
    explicit TouchBarMetricSegmentView(QWidget* parent = nullptr);
    QLabel* label() const { return m_label; }
    ColoredProgressBarView* progressBar() const { return m_progressBar; }

private:
    QLabel* m_label;
    ColoredProgressBarView* m_progressBar;
};

// The strip of five gauges.
class TouchBarStatusStripView final : public QWidget {
    Q_OBJECT
public:
    explicit TouchBarStatusStripView(QWidget* parent = nullptr);
    const std::map<TouchBarMetric, TouchBarMetricSegmentView*>& segments() const { return m_segments; }
    void update(const TouchBarMetricSnapshots& snapshots);

private:
    std::map<TouchBarMetric, TouchBarMetricSegmentView*> m_segments;
};

// Builds the application's Touch Bar and its strip, and redraws the strip
// after every change of the model.
class TouchBarController final : public QObject, public TouchBarDelegate {
    Q_OBJECT
public:
    static inline const QString kTouchBarIdentifier = QStringLiteral("local.Veltrane.touchbar");
    static inline const QString kStatusStripIdentifier = QStringLiteral("local.Veltrane.touchbar.statusStrip");

    explicit TouchBarController(AppState& state, QObject* parent = nullptr);

    std::shared_ptr<TouchBar> makeTouchBar();
    std::unique_ptr<TouchBarItem> makeItem(TouchBar& bar, const QString& identifier) override;
    TouchBarMetricSnapshots metricSnapshots() const;

    // The strip once an item was made for it, while that item lives.
    TouchBarStatusStripView* statusStripView() const { return m_statusStripView; }

private:
    AppState& m_state;
    QPointer<TouchBarStatusStripView> m_statusStripView;
};
