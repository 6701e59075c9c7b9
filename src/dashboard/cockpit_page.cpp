#include "dashboard/cockpit_page.h"

#include "dashboard/cockpit_painting.h"
#include "dashboard/gauge_metric.h"
#include "dashboard/panel_status_center.h"
#include "dashboard/panel_status_row.h"
#include "dashboard/summary_pill.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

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
    setContentsMargins(0, 0, 0, 16);

    connect(m_diskHealth, &DiskHealthPanel::checkRequested, this, &CockpitPage::checkRequested);
    m_timeline.setSingleShot(true);
    connect(&m_timeline, &QTimer::timeout, this, [this] {
        renderDiskAnalysis();
        scheduleTimeline();
    });
}

void CockpitPage::setClock(Clock clock) {
    m_clock = std::move(clock);
    renderDiskAnalysis();
    scheduleTimeline();
}

void CockpitPage::render(const CockpitInputs& inputs) {
    const bool sessionChanged = inputs.sessionStartedAt != m_inputs.sessionStartedAt;
    m_inputs = inputs;
    const auto gauges = systemHealthGauges(inputs.system);
    for (int i = 0; i < 3; ++i) m_systemGauges[i]->setFields(gauges[i]);
    renderDiskAnalysis();
    const CodexQuotaPanelFields quota = ::codexQuotaPanel(inputs.codexQuota);
    m_fiveHour->setFields(quota.fiveHour);
    m_weekly->setFields(quota.weekly);
    m_plan->setFields(quota.plan);
    m_diskHealth->setFields(::diskHealthPanel(inputs.system.diskCapacity, cockpitTheme(this).sportMode));
    if (sessionChanged || !m_timeline.isActive()) scheduleTimeline();
}

void CockpitPage::renderCheck(const DiskHealthCheckView& view) { m_diskHealth->setCheckView(view); }

void CockpitPage::renderDiskAnalysis() {
    const DiskAnalysisPanelFields fields = ::diskAnalysisPanel(m_inputs, m_clock());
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
    const qint64 wait = elapsed < 0 ? -elapsed : kTimelineMs - elapsed % kTimelineMs;
    m_timeline.start(int(std::min<qint64>(wait, kTimelineMs)));
}

void CockpitPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (QWidget* panel : {static_cast<QWidget*>(m_systemHealth), static_cast<QWidget*>(m_diskAnalysis),
                           static_cast<QWidget*>(m_codexQuota), static_cast<QWidget*>(m_diskHealth)})
        paintPanelShadow(painter, QRectF(panel->geometry()), StatusCenterPanel::kCornerRadius);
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
    const auto fields = cockpitSummaryPills(inputs);
    for (size_t i = 0; i < pills.size(); ++i)
        if (pills[i]) pills[i]->setFields(fields[i]);
}
