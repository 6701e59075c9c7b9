// One frame of the whole cockpit drawn offscreen: the seven summary pills and
// the page body at the dashboard's size, with a full trend history of 60
// samples and values that change every frame, as in the sport theme's 1 s
// refresh. A frame is the new values pushed into the cards plus the paint of
// the whole cockpit; a refresh is the same on a shown window, where only what
// the new values changed is painted again, as in the running application.
#include "dashboard/cockpit_page.h"
#include "dashboard/cockpit_painting.h"
#include "dashboard/dashboard_view.h"
#include "dashboard/summary_pill.h"
#include "support/widgets_benchmark_main.h"

#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

const QDateTime kLaunch = QDateTime::fromSecsSinceEpoch(1'738'312'200, Qt::UTC);

CockpitInputs inputsAt(int frame) {
    CockpitInputs inputs;
    const auto wave = [frame](int i, double phase) { return 50 + 45 * std::sin((frame + i) * 0.3 + phase); };
    SystemSnapshot& s = inputs.system;
    s.timestamp = kLaunch.addSecs(frame);
    s.cpuUsage = wave(0, 0);
    s.memoryUsedPercent = wave(0, 1);
    s.memoryUsedBytes = quint64(*s.memoryUsedPercent / 100 * double(16ull << 30));
    s.memoryTotalBytes = 16ull << 30;
    s.battery = {wave(0, 2), true, 120, "Charging"};
    s.diskCapacity = {1000ull << 30, (250ull << 30) - quint64(frame) * 4096, {}};
    s.diskCapacity.health = {"Samsung SSD 980", "SSD", true, false, 0, 0, 3, 1, "IORegistry physical disk signals", false};
    s.diskIO = {quint64(wave(0, 3) * 1e6), quint64(wave(0, 4) * 1e5), quint64(frame) << 20, quint64(frame) << 18,
                "Since launch I/O ready", 1ull << 40, 1ull << 39};
    inputs.diskGrowth.growthBytes = qint64(frame) * 4096;
    inputs.diskGrowth.statusText = "Since launch disk history ready";
    inputs.codexQuota = CodexQuotaSnapshot::placeholder();
    inputs.codexQuota.fiveHourLimit = CodexQuotaWindow{wave(0, 5), kLaunch.addSecs(3600), 300};
    inputs.codexQuota.weeklyLimit = CodexQuotaWindow{wave(0, 6), kLaunch.addDays(3), 10080};
    inputs.codexQuota.planType = "plus";
    inputs.codexQuota.sourceDescription = "local Codex log signal";
    for (int i = 0; i < 60; ++i) {
        DashboardTrendSample t;
        t.timestamp = kLaunch.addSecs(frame - 59 + i);
        t.cpuUsage = wave(i, 0);
        t.memoryUsedPercent = wave(i, 1);
        t.diskUsedPercent = 75;
        t.diskReadActivityPercent = wave(i, 3);
        t.diskWriteActivityPercent = wave(i, 4);
        t.batteryPercent = wave(i, 2);
        t.codexRemainingPercent = wave(i, 5);
        inputs.trend.append(t);
    }
    inputs.sessionStartedAt = kLaunch;
    inputs.diskHealthCheckedAt = s.timestamp;
    return inputs;
}

// The dashboard's root, which paints the window's background under the
// cards when asked to, as the dashboard does.
class Root final : public QWidget {
public:
    bool sport = false;
    bool background = false;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!background) return;
        QPainter painter(this);
        paintDashboardBackground(painter, sport, rect());
    }
};

// The cockpit as the dashboard lays it out: the pill grid over the page.
struct Cockpit {
    explicit Cockpit(bool sport) {
        root.sport = sport;
        setCockpitTheme(&root, CockpitTheme{sport});
        auto* column = new QVBoxLayout(&root);
        column->setContentsMargins(18, 18, 18, 18);
        column->setSpacing(16);
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(10);
        pills = makeCockpitSummaryPills(&root);
        for (int i = 0; i < 7; ++i) grid->addWidget(pills[size_t(i)], 0, i);
        column->addLayout(grid);
        page = new CockpitPage(&root);
        page->setClock([] { return kLaunch.addSecs(3725); });
        column->addWidget(page);
        column->addStretch();
        show(0);
        // Laid out but never shown: each frame is exactly one paint.
        root.resize(1180, 820);
        root.layout()->activate();
        image = QImage(root.size(), QImage::Format_ARGB32_Premultiplied);
    }
    void show(int frame) {
        const CockpitInputs& inputs = frames[size_t(frame) % frames.size()];
        renderCockpitSummaryPills(pills, inputs);
        page->render(inputs);
    }
    void paint() {
        image.fill(Qt::black);
        root.render(&image);
    }
    // The model's values of 30 refreshes, made before timing.
    std::vector<CockpitInputs> frames = [] {
        std::vector<CockpitInputs> all;
        for (int i = 0; i < 30; ++i) all.push_back(inputsAt(i));
        return all;
    }();
    Root root;
    std::array<SummaryPill*, 7> pills{};
    CockpitPage* page = nullptr;
    QImage image;
};

void frame(benchmark::State& state, bool sport) {
    Cockpit cockpit(sport);
    int n = 0;
    for (auto _ : state) {
        cockpit.show(++n);
        cockpit.root.layout()->activate();  // any layout the new values asked for
        cockpit.paint();
        benchmark::DoNotOptimize(cockpit.image.constBits());
    }
}

void Frame_Normal(benchmark::State& state) { frame(state, false); }
void Frame_Sport(benchmark::State& state) { frame(state, true); }

// New values on a shown window: the layout and the repaint that they ask
// for, as the event loop runs them.
void refresh(benchmark::State& state, bool sport) {
    Cockpit cockpit(sport);
    // Every repaint starts from the background under the changed cards.
    cockpit.root.background = true;
    cockpit.root.setAttribute(Qt::WA_OpaquePaintEvent);
    cockpit.root.show();
    QCoreApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        cockpit.show(++n);
        QCoreApplication::sendPostedEvents();
    }
}

void Refresh_Normal(benchmark::State& state) { refresh(state, false); }
void Refresh_Sport(benchmark::State& state) { refresh(state, true); }

// The paint alone, with unchanged values.
void PaintOnly_Sport(benchmark::State& state) {
    Cockpit cockpit(true);
    for (auto _ : state) {
        cockpit.paint();
        benchmark::DoNotOptimize(cockpit.image.constBits());
    }
}

}  // namespace

// CPU counts every thread of the process: the raster engine hands large
// fills to its thread pool, and that work is paid for as well.
BENCHMARK(Frame_Normal)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(Frame_Sport)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(Refresh_Normal)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(Refresh_Sport)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(PaintOnly_Sport)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
