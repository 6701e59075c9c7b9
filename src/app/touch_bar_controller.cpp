/*
 * Builds the Touch Bar status strip and keeps it current. touchBarMetricSnapshots turns one system
 * sample and quota into a text, fraction and colour for each gauge. TouchBarStatusStripView holds
 * one segment per metric and writes those values into them. The controller makes the bar and makes
 * the strip item when the platform asks for its identifier. It keeps a guarded pointer to that
 * strip and, after model changes, redraws it with freshly computed snapshots.
 */
#include "app/touch_bar_controller.h"

#include "app/menu_bar_status.h"
#include "app/surface_metrics.h"
#include "monitoring/app_state.h"
#include "monitoring/value_texts.h"
#include "platform/ui/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>


namespace {

// Battery tint by remaining charge: no reading gives secondaryLabel, below 20 red, 20 up to below
// 50 orange, and 50 or more green; for example 19.9 is red and 50 is green.
ColorRole batteryColor(std::optional<double> percent) {
    if (!percent) return ColorRole::secondaryLabel;
    if (*percent < 20) return ColorRole::red;
    if (*percent < 50) return ColorRole::orange;
    return ColorRole::green;
}

} // namespace

TouchBarMetricSnapshots touchBarMetricSnapshots(const SystemSnapshot& system, const CodexQuotaSnapshot& quota) {
    // Disk is the only gauge whose percent is computed here; its text is rounded while its bar
    // uses the unrounded value.
    const double disk = diskUsedPercent(system.diskCapacity);
    // Both Codex figures are remaining percentages, not used ones; a missing window leaves them
    // absent, which barFraction turns into an empty bar.
    const auto fiveHour = remainingPercent(quota.effectiveFiveHourWindow());
    const auto weekly = remainingPercent(quota.effectiveWeeklyWindow());
    // The Codex gauge's bar and tint follow only the five-hour window; the weekly figure appears
    // in the text alone.
    return {
        {TouchBarMetric::cpu,
         {QStringLiteral("CPU ") + percentText(system.cpuUsage), barFraction(system.cpuUsage), ColorRole::blue}},
        {TouchBarMetric::memory,
         {QStringLiteral("Mem ") + percentText(system.memoryUsedPercent), barFraction(system.memoryUsedPercent),
          ColorRole::teal}},
        {TouchBarMetric::disk,
         {QStringLiteral("Disk ") + roundedPercentText(disk), barFraction(disk), diskUsedTint(system.diskCapacity)}},
        {TouchBarMetric::battery,
         {QStringLiteral("Batt ") + percentText(system.battery.percent), barFraction(system.battery.percent),
          batteryColor(system.battery.percent)}},
        {TouchBarMetric::codex,
         {QStringLiteral("Codex 5h ") + percentText(fiveHour) + QStringLiteral(" · 1w ") + percentText(weekly),
          barFraction(fiveHour), menuBarTint(fiveHour)}},
    };
}

// Stacks the label over a 4-pixel bar with 3 pixels between them; plain-text format keeps a value
// string from being read as markup.
TouchBarMetricSegmentView::TouchBarMetricSegmentView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    m_label = new QLabel(this);
    m_label->setFont(textStyleFont(TextStyle::callout, QFont::DemiBold));
    m_label->setTextFormat(Qt::PlainText);
    m_progressBar = new ColoredProgressBarView(this);
    m_progressBar->setFixedHeight(4);
    m_progressBar->setMinimumWidth(86);
    column->addWidget(m_label);
    column->addWidget(m_progressBar);
}

TouchBarStatusStripView::TouchBarStatusStripView(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Segments are added in kAllTouchBarMetrics order, which fixes their left-to-right order;
    // stretch 1 on each shares spare width evenly.
    for (TouchBarMetric metric : kAllTouchBarMetrics) {
        auto* segment = new TouchBarMetricSegmentView(this);
        segment->setMinimumWidth(92);
        // The map only lets update find a segment by metric; the strip owns the segment widgets as
        // their Qt parent.
        m_segments.emplace(metric, segment);
        row->addWidget(segment, 1, Qt::AlignVCenter);
    }
}

// Metrics missing from either the snapshots or the segments are skipped, so a partial map updates
// only the gauges it names and leaves the others as they were.
void TouchBarStatusStripView::update(const TouchBarMetricSnapshots& snapshots) {
    for (TouchBarMetric metric : kAllTouchBarMetrics) {
        const auto snapshot = snapshots.find(metric);
        const auto segment = m_segments.find(metric);
        if (snapshot == snapshots.end() || segment == m_segments.end()) continue;
        segment->second->label()->setText(snapshot->second.text);
        segment->second->progressBar()->setProgress(snapshot->second.progress);
        segment->second->progressBar()->setBarColor(snapshot->second.color);
    }
}

TouchBarController::TouchBarController(AppState& state, QObject* parent) : QObject(parent), m_state(state) {
    // Each change redraws once on the next turn, with the values then current.
    connect(&m_state, &AppState::changed, this, [this] {
        QMetaObject::invokeMethod(this, [this] {
            // The check skips the redraw before any strip was made and after its item destroyed
            // it, since the QPointer is null then.
            if (m_statusStripView) m_statusStripView->update(metricSnapshots());
        }, Qt::QueuedConnection);
    });
}

// The controller is the delegate, so the platform calls makeItem for each identifier; the strip is
// both a default and a required item, so customising cannot remove it, while the flexible space
// can be.
std::shared_ptr<TouchBar> TouchBarController::makeTouchBar() {
    auto bar = std::make_shared<TouchBar>();
    bar->delegate = this;
    bar->customizationIdentifier = kTouchBarIdentifier;
    bar->defaultItemIdentifiers = {kStatusStripIdentifier, TouchBar::flexibleSpaceIdentifier};
    bar->customizationAllowedItemIdentifiers = bar->defaultItemIdentifiers;
    bar->customizationRequiredItemIdentifiers = {kStatusStripIdentifier};
    return bar;
}

std::unique_ptr<TouchBarItem> TouchBarController::makeItem(TouchBar&, const QString& identifier) {
    // Any other identifier, the flexible space included, gets no item from here.
    if (identifier != kStatusStripIdentifier) return nullptr;
    auto strip = std::make_unique<TouchBarStatusStripView>();
    // The strip is filled before it is handed over, so it shows current values without waiting for
    // the next change.
    strip->update(metricSnapshots());
    // Ownership passes to the item, so only a QPointer is kept; it clears when the strip is
    // destroyed, and a later makeItem replaces it with the new strip.
    m_statusStripView = strip.get();
    return std::make_unique<TouchBarItem>(identifier, QStringLiteral("Kestova Dunmere"), std::move(strip));
}

TouchBarMetricSnapshots TouchBarController::metricSnapshots() const {
    return touchBarMetricSnapshots(m_state.system(), m_state.codexQuota());
}
