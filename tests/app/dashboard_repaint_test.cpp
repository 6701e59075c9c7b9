/*
 * Checks that the partial repaints after each refresh leave the view's backing store identical,
 * pixel for pixel, to a fresh grab of the whole view. Runs once per theme, each with its own
 * fixture, delegate and view, feeding two new machine states through the fixed monitor.
 */
#include "app_fixture.h"

#include "dashboard/dashboard_view.h"
#include "dashboard/summary_pill.h"
#include "dashboard/title_bar_controls.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>
#include "support/eventually.h"

namespace {

// Every figure derives from `load`, so each new load changes many cards at once; at 35 memory is
// 65% of 16 GiB, battery 47.5, disk use 175 GiB of 1000 GiB.
SystemSnapshot machineAt(double load) {
    SystemSnapshot s;
    s.cpuUsage = load;
    s.memoryUsedPercent = 100 - load;
    s.memoryUsedBytes = quint64((100 - load) / 100 * double(16ull << 30));
    s.memoryTotalBytes = 16ull << 30;
    s.battery = {load / 2 + 30, true, 95, "Charging"};
    s.diskCapacity = {1000ull << 30, quint64(load * double(5ull << 30)), {}};
    s.diskIO.totalReadBytes = quint64(load * 7e8);
    s.diskIO.totalWriteBytes = quint64(load * 3e8);
    return s;
}

// A refresh repaints only the cards whose values changed, each from what
// lies under it. The window must then hold exactly what a paint of the whole
// dashboard with the new values shows, in both themes.
TEST(DashboardRepaint, ARefreshLeavesTheWindowAsAFullPaintDrawsIt) {
    for (const bool sport : {false, true}) {
        SCOPED_TRACE(sport ? "sport" : "normal");
        DelegateFixture fixture;
        // Written before the view is built so it is created in that theme.
        fixture.defaults.setValue(DashboardTitlebarControls::kSportThemeKey, sport);
        const std::unique_ptr<AppDelegate> delegate = fixture.makeDelegate(true);
        AppState& state = delegate->makeAppState();
        fixture.monitor->sample = machineAt(20);
        state.refresh();

        DashboardView view(state, fixture.defaults);
        view.resize(1180, 820);
        view.show();
        QCoreApplication::processEvents();

        for (const double load : {35.0, 80.0}) {
            fixture.monitor->sample = machineAt(load);
            state.refresh();
            // The first SummaryPill in the grid is taken to be the CPU card.
            auto* cpuPill = view.summaryPillGrid()->findChildren<SummaryPill*>().value(0);
            ASSERT_NE(cpuPill, nullptr);
            // "%1%" with 35.0 gives "35%", which the card must show before pixels are compared.
            EXPECT_EVENTUALLY_EQ(cpuPill->fields().value, QStringLiteral("%1%").arg(load));
            QCoreApplication::sendPostedEvents();  // the layout and the repaint the values asked for

            // On a platform whose backing store does not paint into a QImage the cast gives null
            // and the test stops here.
            const auto* shown = dynamic_cast<QImage*>(view.backingStore()->paintDevice());
            ASSERT_NE(shown, nullptr);
            const QImage window = shown->convertToFormat(QImage::Format_RGB32);
            // grab() paints the whole view afresh, the reference the incremental repaints must
            // match.
            const QImage whole = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(window.size(), whole.size());
            int differing = 0;
            QPoint first;
            for (int y = 0; y < whole.height(); ++y)
                for (int x = 0; x < whole.width(); ++x)
                    if (window.pixel(x, y) != whole.pixel(x, y) && differing++ == 0) first = {x, y};
            EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
        }
    }
}

}  // namespace
