/*
 * Builds the cockpit: a top row of three fixed-height panels above the disk health panel, rendered
 * from CockpitInputs read from AppState. Model changes are coalesced by a zero-delay single-shot
 * timer into one syncWithModel, which renders, completes the check cycle when the check sequence
 * moved, then refreshes the check view. A timeline timer re-renders only the disk analysis at each
 * whole minute since the session start. Free functions build the summary pills and keep them in
 * sync with the same coalescing.
 */
#include "dashboard/cockpit_page.h"

#include "dashboard/cockpit_painting.h"
#include "dashboard/gauge_metric.h"
#include "dashboard/panel_status_center.h"
#include "dashboard/panel_status_row.h"
#include "dashboard/summary_pill.h"
#include "monitoring/app_state.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Every top-row panel gets this fixed height, so the row stays even whatever their contents.
constexpr int kTopRowHeight = 320;
constexpr qint64 kTimelineMs = 60'000;

StatusCenterPanel* makePanel(const QString& title, const QString& subtitle, QWidget* parent) {
    auto* panel = new StatusCenterPanel(title, subtitle, parent);
    panel->setFixedHeight(kTopRowHeight);
    return panel;
}

template <typename Widget>
Widget* addTo(StatusCenterPanel* panel) {
    auto* widget = new Widget;
    panel->contentLayout()->addWidget(widget);
    return widget;
}

}  // namespace

// Builds only the layout and the timeline timer. m_state, m_feedback and m_cycle stay unset, and
// only the model constructor connects the handlers that use them.
CockpitPage::CockpitPage(QWidget* parent)
    : QWidget(parent),
      m_systemHealth(makePanel(QStringLiteral("系统健康 / System Health"), QStringLiteral("核心状态 / Core signals"),
                               this)),
      m_diskAnalysis(makePanel(QStringLiteral("硬盘分析 / Disk Analysis"), QString(), this)),
      m_codexQuota(makePanel(QStringLiteral("Codex 额度 / Codex Quota"), QStringLiteral("本地日志信号 / Local log signal"),
                             this)),
      m_diskHealth(new DiskHealthPanel(this)),
      m_clock([] { return QDateTime::currentDateTimeUtc(); }) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    page->addLayout(top);
    page->addWidget(m_diskHealth);

    m_systemHealth->setMinimumWidth(220);
    m_systemHealth->setMaximumWidth(260);
    for (MetricGauge*& gauge : m_systemGauges) gauge = addTo<MetricGauge>(m_systemHealth);
    m_systemHealth->contentLayout()->addStretch();

    m_diskAnalysis->setMinimumWidth(320);
    m_diskUsed = addTo<MetricGauge>(m_diskAnalysis);
    m_growth = addTo<StatusRow>(m_diskAnalysis);
    m_diskAnalysis->contentLayout()->addWidget(new CockpitDivider(Qt::Horizontal));
    auto* io = new QHBoxLayout;
    io->setSpacing(10);
    m_read = new StatusRow;
    m_write = new StatusRow;
    io->addWidget(m_read);
    io->addWidget(m_write);
    m_diskAnalysis->contentLayout()->addLayout(io);
    m_diskAnalysis->contentLayout()->addStretch();

    m_codexQuota->setMinimumWidth(260);
    m_codexQuota->setMaximumWidth(300);
    m_fiveHour = addTo<MetricGauge>(m_codexQuota);
    m_weekly = addTo<MetricGauge>(m_codexQuota);
    m_codexQuota->contentLayout()->addWidget(new CockpitDivider(Qt::Horizontal));
    m_plan = addTo<StatusRow>(m_codexQuota);
    m_codexQuota->contentLayout()->addStretch();

    top->addWidget(m_systemHealth, 0, Qt::AlignTop);
    top->addWidget(m_diskAnalysis, 1, Qt::AlignTop);
    top->addWidget(m_codexQuota, 0, Qt::AlignTop);

    // Room for the panels' shadows, which this page paints.
    setContentsMargins(0, 0, 0, 20);

    // The page re-emits the panel's request, so outside code and the press handler listen to one
    // signal.
    connect(m_diskHealth, &DiskHealthPanel::checkRequested, this, &CockpitPage::checkRequested);
    // Single-shot and re-armed after each tick, so each wait is computed afresh from the clock and
    // does not drift on a fixed interval.
    m_timeline.setSingleShot(true);
    connect(&m_timeline, &QTimer::timeout, this, [this] {
        renderDiskAnalysis();
        scheduleTimeline();
    });
}

CockpitPage::CockpitPage(AppState& state, DiskHealthCheckFeedbackState& feedback, QWidget* parent)
    : CockpitPage(parent) {
    m_state = &state;
    m_feedback = &feedback;
    // The lambdas hold the AppState by reference, so the state must outlive this page and its
    // cycle.
    m_cycle.emplace(
        feedback, [&state] { return state.isDiskHealthRefreshing(); }, [&state] { state.refreshDiskHealth(); });
    // Taken before any sync, so only a re-read applied after this page was built counts as a
    // completion.
    m_seenCheckSequence = state.diskHealthCheckSequence();

    m_sync.setSingleShot(true);
    m_sync.setInterval(0);
    connect(&m_sync, &QTimer::timeout, this, &CockpitPage::syncWithModel);
    // Each change only restarts the zero-delay timer, so a burst of changes in one event-loop pass
    // gives one syncWithModel.
    connect(&state, &AppState::changed, &m_sync, qOverload<>(&QTimer::start));
    connect(&feedback, &DiskHealthCheckFeedbackState::changed, this, &CockpitPage::syncCheck);
    connect(this, &CockpitPage::checkRequested, this, [this] { m_cycle->press(); });

    // Render, then catchUp, then syncCheck. This way a checking state whose re-read ended while no
    // page existed is finished before the button's view is drawn.
    render(cockpitInputs(state));
    m_cycle->catchUp();
    syncCheck();
}

void CockpitPage::syncWithModel() {
    render(cockpitInputs(*m_state));
    const quint64 sequence = m_state->diskHealthCheckSequence();
    // A moved sequence means a re-read was applied since the last sync, and complete then starts
    // the cycle's return to idle.
    if (sequence != m_seenCheckSequence) {
        m_seenCheckSequence = sequence;
        m_cycle->complete();
    }
    syncCheck();
}

void CockpitPage::syncCheck() {
    renderCheck({m_feedback->feedback(), m_state->isDiskHealthRefreshing(), m_state->diskHealthCheckedAt()});
}

void CockpitPage::setClock(Clock clock) {
    m_clock = std::move(clock);
    renderDiskAnalysis();
    scheduleTimeline();
}

void CockpitPage::render(const CockpitInputs& inputs) {
    // Compared before m_inputs is overwritten. A new session start moves the minute boundaries, so
    // the pending wait must be recomputed.
    const bool sessionChanged = inputs.sessionStartedAt != m_inputs.sessionStartedAt;
    m_inputs = inputs;
    const CockpitTheme theme = cockpitTheme(this);
    const auto gauges = systemHealthGaugeFields(inputs.system, theme);
    for (int i = 0; i < 3; ++i) m_systemGauges[i]->setFields(gauges[i]);
    renderDiskAnalysis();
    const CodexQuotaPanelFields quota = codexQuotaPanelFields(inputs.codexQuota);
    m_fiveHour->setFields(quota.fiveHour);
    m_weekly->setFields(quota.weekly);
    m_plan->setFields(quota.plan);
    m_diskHealth->setFields(diskHealthPanelFields(inputs.system.diskCapacity, theme));
    // Otherwise a running timer already aims at the next boundary, which such a render does not
    // move.
    if (sessionChanged || !m_timeline.isActive()) scheduleTimeline();
}

void CockpitPage::renderCheck(const DiskHealthCheckView& view) { m_diskHealth->setCheckView(view); }

void CockpitPage::renderDiskAnalysis() {
    const DiskAnalysisPanelFields fields = diskAnalysisPanelFields(m_inputs, m_clock(), cockpitTheme(this));
    m_diskAnalysis->setSubtitle(fields.subtitle);
    m_diskUsed->setFields(fields.diskUsed);
    m_growth->setFields(fields.growth);
    m_read->setFields(fields.read);
    m_write->setFields(fields.write);
}

void CockpitPage::scheduleTimeline() {
    // Fire on the next whole minute counted from the session start.
    if (!m_inputs.sessionStartedAt.isValid()) return;
    const qint64 elapsed = m_inputs.sessionStartedAt.msecsTo(m_clock());
    // Example: a session started 150 000 ms ago gives 60 000 - 30 000 = 30 000 ms, landing on the
    // 3-minute mark. A start 5 000 ms ahead waits those 5 000 ms. The min caps any wait at one
    // minute, so the int cast cannot overflow.
    const qint64 wait = elapsed < 0 ? -elapsed : kTimelineMs - elapsed % kTimelineMs;
    m_timeline.start(int(std::min<qint64>(wait, kTimelineMs)));
}

void CockpitPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The page paints a shadow behind each panel's geometry, which is why the constructor reserves
    // a bottom margin.
    for (QWidget* panel : {static_cast<QWidget*>(m_systemHealth), static_cast<QWidget*>(m_diskAnalysis),
                           static_cast<QWidget*>(m_codexQuota), static_cast<QWidget*>(m_diskHealth)})
        paintPanelShadow(painter, QRectF(panel->geometry()), StatusCenterPanel::kCornerRadius);
}

QList<QWidget*> cockpitSummaryPills(AppState& state, QWidget* parent) {
    const std::array<SummaryPill*, 7> pills = makeCockpitSummaryPills(parent);
    // QPointer guards let the shared timer pass null for pills destroyed one by one; the render
    // skips those slots.
    QList<QPointer<SummaryPill>> guarded(pills.begin(), pills.end());
    renderCockpitSummaryPills(pills, cockpitInputs(state));
    // One render per burst of model changes, while the pills exist.
    auto* sync = new QTimer(pills[0]);
    sync->setSingleShot(true);
    sync->setInterval(0);
    QObject::connect(&state, &AppState::changed, sync, qOverload<>(&QTimer::start));
    QObject::connect(sync, &QTimer::timeout, pills[0], [guarded, &state] {
        std::array<SummaryPill*, 7> live{};
        for (size_t i = 0; i < live.size(); ++i) live[i] = guarded[qsizetype(i)].data();
        renderCockpitSummaryPills(live, cockpitInputs(state));
    });
    return QList<QWidget*>(pills.begin(), pills.end());
}

std::array<SummaryPill*, 7> makeCockpitSummaryPills(QWidget* parent) {
    std::array<SummaryPill*, 7> pills{};
    for (SummaryPill*& pill : pills) {
        pill = new SummaryPill(parent);
        pill->setMinimumWidth(118);
    }
    return pills;
}

void renderCockpitSummaryPills(const std::array<SummaryPill*, 7>& pills, const CockpitInputs& inputs) {
    // The theme comes from the first pill still alive; with none left there is nothing to render.
    const auto live = std::find_if(pills.begin(), pills.end(), [](SummaryPill* pill) { return pill != nullptr; });
    if (live == pills.end()) return;
    const auto fields = summaryPillFields(inputs, cockpitTheme(*live));
    for (size_t i = 0; i < pills.size(); ++i)
        if (pills[i]) pills[i]->setFields(fields[i]);
}
