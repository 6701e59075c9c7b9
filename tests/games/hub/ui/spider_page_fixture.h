#pragma once

// The spider page in a test: the fake points service, the account store
// signed in as "player1", the hub store over both, and the page over the
// stores with a celebration clock the test moves.

#include "games/hub/game_hub_store_fixture.h"
#include "manual_celebration_clock.h"

#include "games/hub/ui/spider_game_view.h"

#include <QLocale>
#include <QMouseEvent>
#include <QTest>

class SpiderPageFixture : public GameHubStoreFixture {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        GameHubStoreFixture::SetUp();
    }
    void TearDown() override {
        page.reset();
        GameHubStoreFixture::TearDown();
    }

    // Builds and shows the page, and waits for its start-up synchronisation.
    SpiderGameView& showPage(QSize size = {1100, 720}) {
        page = std::make_unique<SpiderGameView>(*hub, *store, [this] { ++communityOpened; }, nullptr, &clock);
        page->resize(size);
        page->show();
        settle();
        return *page;
    }
    // Runs the event loop until no spider request is in flight.
    void settle() {
        QTest::qWait(1);
        EXPECT_TRUE(waitUntil([&] { return !hub->isSyncing(); }));
        QCoreApplication::processEvents();
    }
    static void click(QWidget* widget, QPointF at) {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    }
    static void click(QWidget* widget) { click(widget, QRectF(widget->rect()).center()); }

    ManualCelebrationClock clock;
    std::unique_ptr<SpiderGameView> page;
    int communityOpened = 0;
};
