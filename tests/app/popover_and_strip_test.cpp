/*
 * Checks the menu-bar popover and the touch-bar status strip against a live AppState. Each test
 * builds a delegate and state from the fixture, changes the fake monitor or quota reader, and
 * reads the widgets back. refreshWith drives one refresh cycle to the end, so checks made after it
 * see the new values. Popover placement and the rule that picks a placement per platform are
 * checked as plain functions.
 */
#include "app_fixture.h"

#include "app/menu_bar_popover_view.h"
#include "app/touch_bar_controller.h"
#include "platform/ui/fitting_label.h"
#include "platform/ui/popover.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include "support/eventually.h"

namespace {

class SurfacesTest : public ::testing::Test, protected DelegateFixture {
protected:
    std::unique_ptr<AppDelegate> delegate = makeDelegate(true);
    // Declared after delegate because its initializer calls into delegate; members initialize in
    // declaration order, so swapping the two would dereference an empty pointer.
    AppState& state = delegate->makeAppState();

    // Growth of the trend-sample count marks the end of a refresh. processEvents then delivers any
    // queued signals, so views have updated before the caller checks them.
    void refreshWith(const CodexQuotaSnapshot& quota) {
        reader->quota = quota;
        const qsizetype before = state.dashboardTrendSamples().size();
        state.refresh();
        EXPECT_EVENTUALLY(state.dashboardTrendSamples().size() > before);
        QCoreApplication::processEvents();
    }
};

TEST_F(SurfacesTest, PopoverIsExactly300WideWithFiveCardsFollowingTheModel) {
    int opened = 0;
    MenuBarPopoverView view(state, [&] { ++opened; }, {PopoverGridColumn{10, 8}, PopoverGridColumn{10, 8}});
    view.adjustSize();
    view.show();
    // The width stays fixed at 300 after adjustSize, whatever the cards hold.
    EXPECT_EQ(view.width(), 300);
    ASSERT_EQ(view.cards().size(), 5);
    const QStringList titles{"CPU", "Mem", "Disk", "Codex 5h", "Codex 1w"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(view.cards()[i]->metric().title, titles[i]);
        EXPECT_GE(view.cards()[i]->height(), 72);
        // Each card must lie wholly inside the view; the loop index is streamed so a failure names
        // the card.
        EXPECT_TRUE(view.rect().contains(view.cards()[i]->geometry())) << i;
    }
    // Two columns: the first four cards pair up side by side.
    EXPECT_EQ(view.cards()[0]->y(), view.cards()[1]->y());
    EXPECT_LT(view.cards()[0]->x(), view.cards()[1]->x());
    EXPECT_GT(view.cards()[2]->y(), view.cards()[0]->y());

    monitor->sample.cpuUsage = 37;
    // With no weekly figure, the last card shows "Not reported" both in its metric and in its
    // FittingLabel.
    refreshWith(quotaOf(42, std::nullopt));
    EXPECT_EQ(view.cards()[0]->metric().value, "37%");
    EXPECT_EQ(view.cards()[3]->metric().value, "42%");
    EXPECT_EQ(view.cards()[4]->metric().value, "Not reported");
    EXPECT_EQ(view.cards()[4]->findChild<FittingLabel*>()->text(), "Not reported");

    view.findChild<QPushButton*>("openButton")->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(view.findChild<QPushButton*>("openButton")->text(), "打开 / Open");
    EXPECT_EQ(view.findChild<QPushButton*>("quitButton")->text(), "退出 / Quit");
}

TEST_F(SurfacesTest, PopoverSitsUnderItsAnchorWithinTheScreen) {
    const QRect screen(0, 0, 1600, 1000);
    const QSize panel(300, 330);
    // The expected points fit a centre from QRect::center(), so (700+723)/2 = 711 and 711-150 =
    // 561, with a 4 px gap: 2+24+4 = 30. Near the right edge, 1591-150 = 1441 would overflow, so x
    // is clamped to 1600-300 = 1300.
    EXPECT_EQ(Popover::placement(panel, QRect(1580, 2, 24, 24), screen), QPoint(1300, 30));
    EXPECT_EQ(Popover::placement(panel, QRect(700, 2, 24, 24), screen), QPoint(561, 30));
    // A tray at the bottom edge: the panel goes above the icon.
    EXPECT_EQ(Popover::placement(panel, QRect(700, 975, 24, 24), screen), QPoint(561, 641));
}

TEST_F(SurfacesTest, EscapeClosesThePopover) {
    Popover popover(new QLabel("content"));
    popover.showRelativeTo(QRect(100, 0, 24, 24));
    ASSERT_TRUE(popover.isShown());
    QTest::keyClick(&popover, Qt::Key_Escape);
    EXPECT_FALSE(popover.isShown());
    // Escape does not count as a recent close, unlike a click outside the panel.
    EXPECT_FALSE(popover.closedMomentsAgo()); // closed on request, not by a click outside
}

// A Wayland compositor places the panel itself and tells no client of a
// click outside it: the panel is a plain window that closes when it loses
// focus, so it never stays open behind another window.
TEST_F(SurfacesTest, WhereTheCompositorPlacesThePopoverLosingFocusClosesIt) {
    EXPECT_EQ(Popover::placementFor("wayland"), PopoverPlacement::byCompositor);
    EXPECT_EQ(Popover::placementFor("wayland-egl"), PopoverPlacement::byCompositor);
    EXPECT_EQ(Popover::placementFor("xcb"), PopoverPlacement::anchored);
    EXPECT_EQ(Popover::placementFor("offscreen"), PopoverPlacement::anchored);

    Popover popover(new QLabel("content"), PopoverPlacement::byCompositor);
    // Placed by the compositor, the popover is a plain top-level window rather than a popup.
    EXPECT_EQ(popover.windowType(), Qt::Window);
    popover.showRelativeTo(QRect(100, 0, 24, 24));
    ASSERT_TRUE(popover.isShown());
    // The panel has to gain focus first; otherwise activating another window would not be a loss
    // of focus.
    EXPECT_EVENTUALLY(popover.isActiveWindow());

    QWidget other;
    other.show();
    other.activateWindow();
    EXPECT_EVENTUALLY(!popover.isShown());
}

TEST_F(SurfacesTest, TouchBarIsBuiltButNeverShownHere) {
    delegate->applicationDidFinishLaunching();
    // The bar and its identifiers are still built here, even though the host reports no touch bar.
    EXPECT_FALSE(TouchBarHost::isAvailable());
    const auto bar = TouchBarHost::applicationTouchBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->customizationIdentifier, "local.Veltrane.touchbar");
    EXPECT_EQ(bar->defaultItemIdentifiers,
              (QStringList{"local.Veltrane.touchbar.statusStrip", TouchBar::flexibleSpaceIdentifier}));
    EXPECT_EQ(bar->customizationRequiredItemIdentifiers, QStringList{"local.Veltrane.touchbar.statusStrip"});
    EXPECT_EQ(delegate->touchBarController()->statusStripView(), nullptr); // nobody asked for the item
    delegate->applicationWillTerminate();
}

TEST_F(SurfacesTest, StripItemShowsCurrentValuesAndFollowsChanges) {
    TouchBarController controller(state);
    TouchBar bar;
    // An identifier other than the status strip's yields no item.
    EXPECT_EQ(controller.makeItem(bar, "local.Veltrane.touchbar.other"), nullptr);

    // A change before the item exists has no effect and does no harm.
    refreshWith(quotaOf(14.6, 50));
    auto item = controller.makeItem(bar, "local.Veltrane.touchbar.statusStrip");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->customizationLabel, "Kestova Dunmere");
    auto* strip = qobject_cast<TouchBarStatusStripView*>(item->view.get());
    // The controller keeps a pointer to the strip that the item owns, and hands out that same
    // pointer.
    ASSERT_EQ(strip, controller.statusStripView());
    ASSERT_EQ(strip->segments().size(), 5u);
    auto* codex = strip->segments().at(TouchBarMetric::codex);
    EXPECT_EQ(codex->label()->text(), "Codex 5h 15% · 1w 50%");
    // 14.6 is shown rounded as 15% but is still red, because the band compares the unrounded
    // figure. Progress keeps the raw 0.146.
    EXPECT_EQ(codex->progressBar()->barColor(), ColorRole::red);
    EXPECT_DOUBLE_EQ(codex->progressBar()->progress(), 0.146);

    refreshWith(quotaOf(35, 50));
    EXPECT_EQ(codex->label()->text(), "Codex 5h 35% · 1w 50%");
    EXPECT_EQ(codex->progressBar()->barColor(), ColorRole::purple);

    // Rendered offscreen, the gauges sit left to right in their order.
    strip->resize(strip->sizeHint());
    strip->show();
    const QImage picture = strip->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    int previousX = -1;
    for (TouchBarMetric metric : kAllTouchBarMetrics) {
        auto* segment = strip->segments().at(metric);
        EXPECT_GE(segment->width(), 92);
        EXPECT_GT(segment->x(), previousX);
        EXPECT_EQ(segment->progressBar()->height(), 4);
        previousX = segment->x();
    }

    // Destroying the item takes the strip with it and clears the controller's pointer. The refresh
    // below only has to run without touching the freed strip.
    item.reset(); // the strip goes with its item; later changes do nothing
    EXPECT_EQ(controller.statusStripView(), nullptr);
    refreshWith(quotaOf(80, 50));
}

} // namespace
