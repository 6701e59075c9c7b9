/*
 * Tests the cockpit page over the fixture's AppState. HostedCockpit places the page and the
 * summary pills under a themed root. PaintedTextLog captures the texts painted during a render,
 * and renderAlone gives the pixels. Refreshes are driven by setting the monitor's next snapshot,
 * calling refresh and running the refresh queue. Disk-health checks are driven by clicking the
 * Check button and calling completeDiskHealthReRead. The DiskHealthCheckFeedbackState lives
 * outside each page, so tests drop or rebuild pages mid-check and expect the cycle to carry on.
 */
#include "cockpit_model_fixture.h"
#include "cockpit_render_support.h"

#include "dashboard/cockpit_page.h"
#include "dashboard/gauge_metric.h"
#include "dashboard/model/cockpit_text.h"
#include "dashboard/panel_disk_health_signal.h"
#include "dashboard/panel_status_center.h"
#include "dashboard/panel_status_row.h"
#include "dashboard/summary_pill.h"

#include <QCoreApplication>
#include <QList>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <utility>
#include "support/eventually.h"

// Readable check failures.
inline void PrintTo(DiskHealthCheckFeedback feedback, std::ostream* out) {
    // Indexed by the enum's value, so this order must follow the enum: idle, checking, completed.
    constexpr const char* names[] = {"idle", "checking", "completed"};
    *out << names[int(feedback)];
}

namespace {

QColor rgba(double r, double g, double b, double a = 1) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

// The cockpit as the dashboard hosts it: the page and the pills under a themed root.
struct HostedCockpit {
    // The page fills the top 1000x560. The pills sit in a row below it at y 560, each 130 square
    // at a 140 px pitch. The 700 px root height covers them, since 560 + 130 = 690.
    HostedCockpit(CockpitModelFixture& model, DiskHealthCheckFeedbackState& feedback, bool sport = false)
        : host(sport) {
        page = host.add(new CockpitPage(*model.state, feedback), {1000, 560});
        pills = cockpitSummaryPills(*model.state, host.root.get());
        for (int i = 0; i < pills.size(); ++i) pills[i]->setGeometry(i * 140, 560, 130, 130);
        host.root->resize(1000, 700);
    }
    QStringList paintedTexts() {
        // The log must be alive during the render to record what is painted.
        PaintedTextLog log;
        renderAlone(host.root.get());
        return log.texts();
    }
    ThemedHost host;
    CockpitPage* page = nullptr;
    QList<QWidget*> pills;
};

TEST(CockpitPage, LaunchStateShowsTheFallbackTexts) {
    CockpitModelFixture model;
    DiskHealthCheckFeedbackState feedback;
    HostedCockpit cockpit(model, feedback);
    const QStringList texts = cockpit.paintedTexts();
    // CPU pill and gauge, battery; read and write pills; since-launch rows and their details.
    EXPECT_GE(texts.count("Not reported"), 2);
    EXPECT_EQ(texts.count("--"), 2);
    EXPECT_EQ(texts.count("学习中 / Learning"), 2);
    EXPECT_TRUE(texts.contains("实时读取 / Live read 学习中 / learning"));
    EXPECT_TRUE(texts.contains("实时写入 / Live write 学习中 / learning"));
    EXPECT_TRUE(texts.contains("本次启动硬盘历史就绪 / Since launch disk history ready"));
    EXPECT_TRUE(texts.contains("5h Not reported · 1w Not reported"));
    // Accepts the exact zero-minute text, or else exactly one painted text with the session
    // prefix.
    EXPECT_TRUE(texts.contains("启动后计时 0分钟 / Session 0m") || texts.filter("启动后计时").size() == 1);
    EXPECT_TRUE(texts.contains("重新检测 / Check"));
    EXPECT_TRUE(texts.contains("上次检测 / Last check"));
    EXPECT_TRUE(texts.contains("0 B"));
    // Growth of 0 B since launch is shown in palette green.
    EXPECT_EQ(cockpit.page->growthRow()->fields().color, themeColor(ColorRole::paletteGreen));
}

TEST(CockpitPage, FollowsTheModelAfterARefresh) {
    CockpitModelFixture model;
    DiskHealthCheckFeedbackState feedback;
    HostedCockpit cockpit(model, feedback);
    SystemSnapshot next = CockpitModelFixture::launchSample();
    // One second later reads are up by 52,428,800 bytes (50 MiB). That gives a 50M/s rate, a
    // progress of 0.5, and "50 MB" read since launch.
    next.timestamp = CockpitModelFixture::kLaunch.addSecs(1);
    next.cpuUsage = 37;
    next.diskIO.totalReadBytes = 1000 + 52'428'800;
    model.monitor->next = next;
    model.state->refresh();
    model.refreshQueue->runAll();
    EXPECT_EVENTUALLY_EQ(cockpit.page->systemGauge(0)->fields().value, QString("37%"));
    // Pill 3 is the read pill; pill 0 is the CPU pill.
    auto* readPill = static_cast<SummaryPill*>(cockpit.pills[3]);
    EXPECT_EVENTUALLY_EQ(readPill->fields().value, QString("50M/s"));
    EXPECT_EQ(readPill->fields().progress, 0.5);
    // The CPU trend is expected to hold two points, both 0.37.
    EXPECT_EQ(static_cast<SummaryPill*>(cockpit.pills[0])->fields().trend, (QList<double>{0.37, 0.37}));
    EXPECT_EQ(cockpit.page->readRow()->fields().value, "50 MB");
}

TEST(CockpitPage, FreeSpaceTintAtItsThresholdsByPixel) {
    struct Case { quint64 availablePerMille; QColor tint; };
    // Free space is given per mille of a 1000-unit disk (units of 2^20 bytes). The cases sit on
    // each side of the 10% and 20% boundaries: 99 is red, 100 and 199 are orange, 200 is green.
    for (const Case c : {Case{99, themeColor(ColorRole::paletteRed)}, Case{100, themeColor(ColorRole::paletteOrange)},
                         Case{199, themeColor(ColorRole::paletteOrange)}, Case{200, themeColor(ColorRole::paletteGreen)}}) {
        CockpitModelFixture model;
        model.monitor->capacity = {1000ull << 20, c.availablePerMille << 20, {}};
        DiskHealthCheckFeedbackState feedback;
        HostedCockpit cockpit(model, feedback);
        // refreshDiskHealth only queues the re-read. completeDiskHealthReRead runs it, and one
        // more pass lets the page repaint.
        model.state->refreshDiskHealth();
        model.completeDiskHealthReRead();
        QCoreApplication::processEvents();
        DiskHealthSignalView* tile = cockpit.page->diskHealthPanel()->tile(0);
        tile->resize(150, 60);
        const QImage image = renderAlone(tile);
        // The value row starts below one caption line plus a 5 px gap and is one callout line
        // tall.
        const int valueTop = int(textLineHeight(cockpitCaption2Font(QFont::DemiBold))) + 5;
        const QRect valueArea(0, valueTop, 150, int(textLineHeight(cockpitCalloutFont(QFont::DemiBold))));
        // The value is lettered in the tint's readable form.
        const auto text = [](const QColor& tint) { return readableText(tint, Theme::normal); };
        EXPECT_GT(countPixelsNear(image, valueArea, text(c.tint), 6), 3) << c.availablePerMille;
        for (const QColor& other : {themeColor(ColorRole::paletteRed), themeColor(ColorRole::paletteOrange),
                                    themeColor(ColorRole::paletteGreen)})
            if (other != c.tint) {
                // No pixel may take another tint's text colour, so a pass cannot come from a mix
                // of colours.
                EXPECT_EQ(countPixelsNear(image, valueArea, text(other), 6), 0) << c.availablePerMille;
            }
    }
}

TEST(CockpitPage, NormalAndSportColoursByPixel) {
    struct Case { bool sport; QColor panelFill; QColor pillBase; };
    for (const Case& c : {Case{false, rgba(0.925, 0.935, 0.95, 0.92), rgba(1, 1, 1, 0.7872)},
                          Case{true, rgba(0.085, 0.088, 0.096), rgba(0.125, 0.128, 0.138, 0.82)}}) {
        CockpitModelFixture model;
        DiskHealthCheckFeedbackState feedback;
        HostedCockpit cockpit(model, feedback, c.sport);
        cockpit.host.root->show();  // lay out
        QCoreApplication::processEvents();
        StatusCenterPanel* panel = cockpit.page->codexQuotaPanel();
        const QImage image = renderAlone(panel);
        // Between the header and the first gauge, at the panel's middle column.
        const QPoint gap(panel->width() - 6, panel->height() / 2);
        EXPECT_TRUE(colorNear(image.pixelColor(gap), c.panelFill, 4)) << c.sport;
        auto* pill = static_cast<SummaryPill*>(cockpit.pills[0]);
        const QImage pillImage = renderAlone(pill);
        // The pill base is sampled just above its bottom edge.
        EXPECT_TRUE(colorNear(pillImage.pixelColor(pill->width() / 2, pill->height() - 3), c.pillBase)) << c.sport;
        // The sport pill carries a dial, the normal one a sparkline.
        EXPECT_EQ(pill->sizeHint().height() > 100, c.sport);
    }
}

// The Check button's texts as painted.
QStringList checkColumnTexts(CockpitPage* page) {
    PaintedTextLog log;
    renderAlone(page->diskHealthPanel());
    return log.texts();
}

// The cycle's returns to idle, kept until the test ends them.
struct HeldReturns {
    // Replaces the feedback's wait with a recorder, so each return to idle runs only when end is
    // called.
    explicit HeldReturns(DiskHealthCheckFeedbackState& feedback) {
        feedback.setWait([this](std::chrono::milliseconds delay, std::function<void()> then) {
            delays.append(delay);
            pending.append(std::move(then));
        });
    }
    // Takes the callback out of its slot and runs it, leaving the slot empty.
    void end(qsizetype index) { std::exchange(pending[index], {})(); }
    QList<std::chrono::milliseconds> delays;
    QList<std::function<void()>> pending;
};

TEST(CockpitPage, CheckCycleWithASecondPressBeforeTheReturnToIdle) {
    // The first check's return to idle comes during the second check, or
    // after it has completed: either way it leaves the second one alone.
    for (const bool firstReturnsWhileChecking : {true, false}) {
        SCOPED_TRACE(firstReturnsWhileChecking ? "while checking" : "once completed");
        CockpitModelFixture model;
        DiskHealthCheckFeedbackState feedback;
        HeldReturns returns(feedback);
        HostedCockpit cockpit(model, feedback);
        cockpit.host.root->show();
        DiskHealthPanel* panel = cockpit.page->diskHealthPanel();
        DiskHealthCheckButton* button = panel->checkButton();
        ASSERT_TRUE(button->isEnabled());

        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(feedback.feedback(), DiskHealthCheckFeedback::checking);
        // The generation counts presses; the first check's held return belongs to generation 1.
        EXPECT_EQ(feedback.generation(), 1);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(checkColumnTexts(cockpit.page).contains("检测中 / Checking"));

        // Available space changes so the re-read yields a new result, and "Result updated" can be
        // expected.
        model.monitor->capacity.availableBytes = 100ull << 30;
        model.completeDiskHealthReRead();
        EXPECT_EVENTUALLY_EQ(feedback.feedback(), DiskHealthCheckFeedback::completed);
        QCoreApplication::processEvents();
        EXPECT_TRUE(button->isEnabled());
        QStringList texts = checkColumnTexts(cockpit.page);
        EXPECT_TRUE(texts.contains("检测完成 / Checked"));
        EXPECT_TRUE(texts.contains("结果已更新 / Result updated"));
        // The button turns palette green while completed.
        const QImage shot = renderAlone(button);
        EXPECT_TRUE(colorNear(shot.pixelColor(3, shot.height() / 2), themeColor(ColorRole::paletteGreen), 3));
        // Exactly one return to idle is scheduled so far, with the cycle's own delay.
        ASSERT_EQ(returns.delays, QList<std::chrono::milliseconds>{DiskHealthCheckCycle::kReturnToIdle});

        // Pressed again before the return to idle.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(feedback.feedback(), DiskHealthCheckFeedback::checking);
        EXPECT_EQ(feedback.generation(), 2);
        if (firstReturnsWhileChecking) {
            // The first check's return arrives during the second check and must leave it in
            // checking.
            returns.end(0);
            EXPECT_EQ(feedback.feedback(), DiskHealthCheckFeedback::checking);
        }
        model.completeDiskHealthReRead();
        EXPECT_EVENTUALLY_EQ(feedback.feedback(), DiskHealthCheckFeedback::completed);
        // One held return for each check.
        ASSERT_EQ(returns.pending.size(), 2);
        if (!firstReturnsWhileChecking) {
            // The stale return comes after the second check completed and must leave it completed.
            returns.end(0);
            EXPECT_EQ(feedback.feedback(), DiskHealthCheckFeedback::completed);
        }
        // The second check's own return.
        returns.end(1);
        EXPECT_EQ(feedback.feedback(), DiskHealthCheckFeedback::idle);
        QCoreApplication::processEvents();
        texts = checkColumnTexts(cockpit.page);
        EXPECT_TRUE(texts.contains("重新检测 / Check"));
        EXPECT_TRUE(texts.contains("上次检测 / Last check"));
        EXPECT_TRUE(button->isEnabled());
    }
}

TEST(CockpitPage, ACheckThatCompletesWhileThePageIsGoneDoesNotStickInChecking) {
    CockpitModelFixture model;
    DiskHealthCheckFeedbackState feedback;
    auto cockpit = std::make_unique<HostedCockpit>(model, feedback);
    QTest::mouseClick(cockpit->page->diskHealthPanel()->checkButton(), Qt::LeftButton);
    ASSERT_EQ(feedback.feedback(), DiskHealthCheckFeedback::checking);

    // Another tab is selected: the page goes; the re-read completes meanwhile.
    cockpit.reset();
    model.completeDiskHealthReRead();
    EXPECT_FALSE(model.state->isDiskHealthRefreshing());

    // Back on the cockpit the cycle catches up and the button is usable again.
    cockpit = std::make_unique<HostedCockpit>(model, feedback);
    // The new page picks up the model's finished re-read and moves the shared feedback to
    // completed.
    EXPECT_EQ(feedback.feedback(), DiskHealthCheckFeedback::completed);
    EXPECT_TRUE(cockpit->page->diskHealthPanel()->checkButton()->isEnabled());
    // The return to idle on the state's own timer.
    EXPECT_EVENTUALLY_EQ(feedback.feedback(), DiskHealthCheckFeedback::idle);
}

TEST(CockpitPage, APageRebuiltDuringACheckSeesItsCompletion) {
    CockpitModelFixture model;
    DiskHealthCheckFeedbackState feedback;
    auto cockpit = std::make_unique<HostedCockpit>(model, feedback);
    QTest::mouseClick(cockpit->page->diskHealthPanel()->checkButton(), Qt::LeftButton);
    // The theme switches: a new page while the re-read still runs.
    cockpit = std::make_unique<HostedCockpit>(model, feedback, true);
    EXPECT_EQ(feedback.feedback(), DiskHealthCheckFeedback::checking);
    EXPECT_FALSE(cockpit->page->diskHealthPanel()->checkButton()->isEnabled());
    model.completeDiskHealthReRead();
    EXPECT_EVENTUALLY_EQ(feedback.feedback(), DiskHealthCheckFeedback::completed);
}

TEST(CockpitPage, DiskAnalysisSubtitleAdvancesOnTheMinuteFromSessionStart) {
    CockpitModelFixture model;
    DiskHealthCheckFeedbackState feedback;
    HostedCockpit cockpit(model, feedback);
    // The clock starts 50 ms short of the first minute, so the subtitle shows 0 minutes. Adding 60
    // ms reaches 60,010 ms, one minute in, so it must advance to 1 minute.
    QDateTime now = CockpitModelFixture::kLaunch.addMSecs(59'950);
    cockpit.page->setClock([&now] { return now; });
    EXPECT_EQ(cockpit.page->diskAnalysisPanel()->subtitle(), "启动后计时 0分钟 / Session 0m");
    now = now.addMSecs(60);
    EXPECT_EVENTUALLY_EQ(cockpit.page->diskAnalysisPanel()->subtitle(), QString("启动后计时 1分钟 / Session 1m"));
}

}  // namespace
