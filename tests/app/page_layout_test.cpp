// Every dashboard page as a user sees it: rendered in both themes, at the
// window's default and minimum size, over long realistic content (long
// nicknames, an unbroken 200-letter post, the largest figures, Chinese and
// English), then after an action (a card drawn, a gift sent, a hand
// finished, a clean done), in the states that draw texts in a hue or over a
// picture (the cleanup page's status lines and long lists, locked cards
// over light art), and so are the alert of a received gift and the tray
// popover. Each text must fit its widget (or be shortened on purpose),
// each control must be within reach, and each text must stand out from
// what is behind it.

#include "app_fixture.h"
#include "cleanup/disk_cleanup_page_fixture.h"
#include "games/hub/ui/card_bundle_fixture.h"
#include "games/poker/poker_table_fixture.h"
#include "layout_probe.h"
#include "support/eventually.h"

#include "app/menu_bar_popover_view.h"
#include "cleanup/ui/disk_cleanup_view.h"
#include "community/page/community_gift_notice_alert.h"
#include "community/page/community_view.h"
#include "community/service/community_message_store.h"
#include "dashboard/dashboard_view.h"
#include "dashboard/dashboard_window.h"
#include "dashboard/title_bar_controls.h"
#include "games/hub/game_hub_store_fixture.h"
#include "games/hub/ui/bundled_card_image.h"
#include "games/hub/ui/dunmere_card_collection_view.h"
#include "games/hub/ui/spider_game_view.h"
#include "games/poker/poker_game.h"
#include "games/poker/ui/poker_game_view.h"
#include "games/poker/ui/poker_page_controller.h"
#include "games/shuihu/ui/shuihu_card_game_view.h"
#include "platform/colors/theme_colors.h"
#include "platform/resource_bundle.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

const QString kLongNickname = QStringLiteral("长长的昵称Maximiliana-Featherstonehaugh");
const QString kUnbrokenPost = QString(200, QLatin1Char('W'));
const QString kRivalNickname = QStringLiteral("Bartholomew_Oyelaran-Featherstone1");

class PageLayoutTest : public GameHubStoreFixture, protected DelegateFixture {
protected:
    void SetUp() override {
        GameHubStoreFixture::SetUp();
        fillService();
        fillMachine();
        // The stores hold everything before the pages show it.
        awaitDone([&](auto done) { store->refreshLeaderboard(done); });
        awaitDone([&](auto done) { store->refreshGiftHistory(done); });
        awaitDone([&](auto done) { store->refreshShuihuStatus(done); });
        awaitDone([&](auto done) { store->refreshPokerStatus(done); });
        sync();
        startGame();
        awaitDone([&](auto done) { hub->loadCollection(CardCollectionKind::anime, done); });
        awaitDone([&](auto done) { hub->loadCollection(CardCollectionKind::drama, done); });
        store->clearReceivedGiftNotice();
    }

    void fillService() {
        FakeAccount& me = serverAccount();
        me.nickname = kLongNickname;
        me.pointsBalance = 9876543210;
        me.pointsEarnedTotal = 9876543210;
        me.shuihuCards = {{1, 99999}, {2, 1}, {36, 12345}, {108, 7}};
        for (int i = 0; i < 6; ++i) {
            FakeAccount& other = state().createAccount(QStringLiteral("rival%1").arg(i), QStringLiteral("password1"));
            other.nickname = i % 2 ? QStringLiteral("Bartholomew_Oyelaran-Featherstone%1").arg(i)
                                   : QStringLiteral("非常非常长的中文昵称用户第%1号").arg(i);
            other.pointsBalance = 9999999999 - i;
            other.pointsEarnedTotal = other.pointsBalance;
            state().book(me, QStringLiteral("gift_points_received"), 1000000, other.nickname);
            state().book(me, QStringLiteral("gift_card_sent"), -1, other.nickname, 36);
        }
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QStringList texts{kUnbrokenPost, QString(200, QChar(0x957F)),
                                QStringLiteral("A post in English with ordinary words that wraps over a few lines.")};
        for (int i = 0; i < texts.size(); ++i)
            state().messages().append({QStringLiteral("m%1").arg(i), QStringLiteral("brannock"),
                                       i ? kLongNickname : kRivalNickname,
                                       texts[i], now.addSecs(-60 * (i + 1)), now.addSecs(3600),
                                       QStringLiteral("author-%1").arg(i), {}});
    }

    void fillMachine() {
        SystemSnapshot& s = monitor->sample;
        s.cpuUsage = 100;
        s.memoryUsedPercent = 99.9;
        s.memoryUsedBytes = 1023ull << 30;
        s.memoryTotalBytes = 1024ull << 30;
        s.diskCapacity.totalBytes = 8000ull << 30;
        s.diskCapacity.availableBytes = quint64(70.2 * (1ull << 30));
        s.diskCapacity.health.deviceName = QStringLiteral("Samsung SSD 990 PRO 4TB with Heatsink");
        s.diskCapacity.health.mediumType = QStringLiteral("Solid State");
        s.diskCapacity.health.readErrors = 123456;
        s.diskCapacity.health.writeErrors = 654321;
        s.diskCapacity.health.readRetries = 99999;
        s.diskCapacity.health.smartCapable = false;
        s.diskCapacity.health.sourceDescription = QStringLiteral("Kernel physical disk signals");
        s.diskIO.sourceDescription = QStringLiteral("Kernel disk counters");
        s.diskIO.totalReadBytes = 0;
        s.diskIO.totalWriteBytes = 0;
        s.battery.statusText = QStringLiteral("No battery");
        reader->quota = quotaOf(63, std::nullopt);
        reader->quota.planType = QStringLiteral("enterprise_unlimited_annual");
    }

    QWidget* buildPage(DashboardPage page, std::function<void()> openCommunity, QWidget* parent) {
        switch (page) {
        case DashboardPage::community: {
            board = new CommunityMessageStore(*store, *AccountStoreFixture::defaults, newAPI(),
                                              [] { return QDateTime::currentDateTimeUtc(); });
            // On the dashboard's settings, so it follows the theme switch.
            auto* page = new CommunityView(*store, board, DelegateFixture::defaults, {}, parent);
            // Filled forms: Send Gift and Post are enabled, so their labels
            // are judged too.
            page->state().setGiftRecipient(kLongNickname);
            page->state().setDraft(kUnbrokenPost);
            return page;
        }
        case DashboardPage::poker:
            // The table waits on the test's clock, so a hand takes no time.
            if (!poker)
                poker = std::make_unique<PokerPageController>(
                    *store,
                    std::make_shared<PokerGame>(*AccountStoreFixture::defaults, PokerGameServices{.pauses = &pauses}),
                    7500);
            return new PokerGameView(*poker, openCommunity, 386, 464, parent);
        case DashboardPage::spider: return new SpiderGameView(*hub, *store, openCommunity, parent);
        case DashboardPage::shuihuCards: return new ShuihuCardGameView(*store, openCommunity, parent);
        case DashboardPage::animeCards:
        case DashboardPage::dramaCards:
            return new DunmereCardCollectionView(
                *hub, *store, cardArt ? *cardArt : ResourceBundle::main(),
                page == DashboardPage::animeCards ? CardCollectionKind::anime : CardCollectionKind::drama,
                openCommunity, parent);
        default: return nullptr;
        }
    }

    // Lets the page load and build its lazy parts: the widgets it added are
    // shown, what it asked of the service has come back, its pictures are
    // read, and a text fading in is whole.
    void settlePage(DashboardPage page) {
        settle();
        if (page == DashboardPage::community) {
            ASSERT_TRUE(waitUntil([&] { return board && !board->isLoading() && !board->visibleMessages().isEmpty(); }));
        }
        const auto busy = [&] {
            return hub->isSyncing() || hub->isCollectionBusy() || store->isRestoring() || store->isPokerSyncing() ||
                   store->isShuihuSyncing() || store->isGiftHistoryLoading();
        };
        EXPECT_TRUE(waitUntil([&] { return !busy(); })) << "a request never comes back";
        const auto loadingPictures = [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                for (const BundledCardImage* picture : top->findChildren<BundledCardImage*>())
                    if (picture->isVisible() && picture->isLoading()) return true;
            return false;
        };
        EXPECT_TRUE(waitUntil([&] { return !loadingPictures(); })) << "a card picture is never read";
        const auto fading = [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                for (const QAbstractAnimation* a : top->findChildren<QAbstractAnimation*>())
                    if (a->state() == QAbstractAnimation::Running && a->loopCount() > 0) return true;
            return false;
        };
        EXPECT_TRUE(waitUntil([&] { return !fading(); })) << "an animation never ends";
    }

    // The dashboard window over this machine and these pages, shown.
    struct Dashboard {
        std::unique_ptr<AppDelegate> delegate;
        AppState* machine = nullptr;
        std::unique_ptr<DashboardWindow> window;
        DashboardView* view = nullptr;
        QSize defaultSize;
    };
    Dashboard openDashboard() {
        Dashboard d;
        d.delegate = makeDelegate(true);
        AppState& machine = d.delegate->makeAppState();
        d.machine = &machine;
        d.window = std::make_unique<DashboardWindow>(DelegateFixture::defaults);
        d.window->setTitlebarAccessory(new DashboardTitlebarControls(DelegateFixture::defaults));
        d.view = new DashboardView(machine, DelegateFixture::defaults,
                                   [this](DashboardPage page, std::function<void()> open, QWidget* parent) {
                                       return buildPage(page, std::move(open), parent);
                                   });
        d.window->setContentView(d.view);
        d.window->show();
        d.defaultSize = d.window->size();
        return d;
    }

    void setLook(Dashboard& d, bool sport, bool minimum) {
        DelegateFixture::defaults.setValue(DashboardTitlebarControls::kSportThemeKey, sport);
        d.window->resize(minimum ? d.window->minimumSize() : d.defaultSize);
    }

    // Returns every text painted, one run after another.
    QString expectFits(Dashboard& d, DashboardPage page, const std::string& look) {
        d.view->selectPage(page);
        settlePage(page);
        const LayoutProbe probe(d.window.get());
        const QStringList faults = probe.faults();
        EXPECT_TRUE(faults.isEmpty()) << look << ", " << dashboardPageInfo(page).title.toStdString() << ":\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
        QString painted;
        for (const ProbedText& text : probe.texts()) painted += text.text;
        return painted;
    }

    QPointer<CommunityMessageStore> board;
    ManualPauseScheduler pauses;
    std::unique_ptr<PokerPageController> poker;
    const ResourceBundle* cardArt = nullptr;  // the shipped pictures when none
};

// One look of the window: a theme at the default or the minimum size. Each
// is its own test, so the looks are checked side by side.
struct Look {
    bool sport;
    bool minimum;
};

std::string lookName(const Look& look) {
    return std::string(look.sport ? "Sport" : "Normal") + (look.minimum ? "AtMinimumSize" : "AtDefaultSize");
}

void PrintTo(const Look& look, std::ostream* out) { *out << lookName(look); }

class EveryPageInEveryLook : public PageLayoutTest, public ::testing::WithParamInterface<Look> {};

TEST_P(EveryPageInEveryLook, FitsTheWindow) {
    Dashboard d = openDashboard();
    EXPECT_EQ(d.window->minimumSize(), QSize(1040, 654));
    setLook(d, GetParam().sport, GetParam().minimum);
    for (DashboardPage page : kAllDashboardPages) expectFits(d, page, lookName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Looks, EveryPageInEveryLook,
                         ::testing::Values(Look{false, false}, Look{false, true}, Look{true, false}, Look{true, true}),
                         [](const ::testing::TestParamInfo<Look>& info) { return lookName(info.param); });

// After an action each page shows its outcome: the card page the banner of
// the card drawn, the community page the message of the gift sent, the
// poker page the result of the hand, the cleanup page the clean's banner.
class EveryOutcomeInEveryLook : public PageLayoutTest, public ::testing::WithParamInterface<Look> {
protected:
    void drawCard() {
        games().scriptedCards = {1};
        awaitDone([&](auto done) { hub->drawCard(CardCollectionKind::anime, done); });
        ASSERT_TRUE(hub->recentDraw(CardCollectionKind::anime).has_value());
    }
    void sendGift() {
        ASSERT_TRUE(await<bool>([&](auto done) { store->sendPointsGift(kRivalNickname, 1000000, done); }));
    }
    void finishHand(Dashboard& d) {
        d.view->selectPage(DashboardPage::poker);
        settlePage(DashboardPage::poker);
        ASSERT_TRUE(poker);
        poker->deal();
        ASSERT_TRUE(pauses.runUntil([&] { return poker->game().canPlayerAct(); }));
        poker->game().submitPlayerAction(PokerPlayerAction::fold);
        ASSERT_TRUE(pauses.runUntil([&] { return poker->game().finished(); }));
        // Settled with the service, which answers in its own time.
        ASSERT_TRUE(waitUntil([&] { return !poker->game().pendingSettlement() && !poker->settlingHandID(); }));
    }
    // A home folder granted and scanned, then a clean that moved most of it.
    void cleanUp(Dashboard& d) {
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral(".cache"))));
        // The state's own controller, as the dashboard's page finds it.
        auto* controller = new DiskCleanupController(DelegateFixture::defaults, cleanupWork.work(), d.machine);
        ScriptedDialogs dialogs;
        dialogs.folder = home.path();
        controller->chooseHomeFolder(dialogs);
        ASSERT_EQ(cleanupWork.scans.size(), 1);
        cleanupWork.finishScan(0, makeScan(home.path(), {{DiskCleanupCategoryID::logs, {9876543210, 2048}}}));
        ASSERT_TRUE(waitUntil([&] { return !controller->isScanning(); }));
        controller->performCleanup();
        ASSERT_EQ(cleanupWork.cleans.size(), 1);
        cleanupWork.finishClean(0, {9876543210, 1, {{home.filePath(QStringLiteral(".cache/logs/item1")), "busy"}}});
        ASSERT_TRUE(waitUntil([&] { return !controller->isCleaning() && cleanupWork.scans.size() == 2; }));
        cleanupWork.finishScan(1, makeScan(home.path(), {{DiskCleanupCategoryID::logs, {2048}}}));
        ASSERT_TRUE(waitUntil([&] { return !controller->isScanning(); }));
    }

    QTemporaryDir home;
    PendingWork cleanupWork;
};

TEST_P(EveryOutcomeInEveryLook, FitsTheWindow) {
    Dashboard d = openDashboard();
    setLook(d, GetParam().sport, GetParam().minimum);
    ASSERT_NO_FATAL_FAILURE(drawCard());
    ASSERT_NO_FATAL_FAILURE(sendGift());
    ASSERT_NO_FATAL_FAILURE(finishHand(d));
    ASSERT_NO_FATAL_FAILURE(cleanUp(d));
    const struct {
        DashboardPage page;
        QString outcome;  // a text of the outcome, as one painted run
    } outcomes[] = {{DashboardPage::animeCards, QStringLiteral("获得新卡")},
                    {DashboardPage::community, QStringLiteral("已向")},
                    {DashboardPage::poker, QStringLiteral("下一手")},
                    {DashboardPage::diskCleanup, QStringLiteral("已移动")}};
    for (const auto& [page, outcome] : outcomes) {
        const QString painted = expectFits(d, page, lookName(GetParam()) + " after an action");
        EXPECT_TRUE(painted.contains(outcome)) << dashboardPageInfo(page).title.toStdString() << " shows no "
                                               << outcome.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, EveryOutcomeInEveryLook,
                         ::testing::Values(Look{false, false}, Look{false, true}, Look{true, false}, Look{true, true}),
                         [](const ::testing::TestParamInfo<Look>& info) { return lookName(info.param); });

// States that draw texts in a hue or over a picture: the cleanup page's
// status line under Choose Home Folder after a folder that is no home
// folder; a scanned folder whose category lists more than three items, with
// the summary's status line; and the card page's locked cards over light art.
class EveryStateInEveryLook : public PageLayoutTest, public ::testing::WithParamInterface<Look> {
protected:
    QTemporaryDir home;
    QTemporaryDir notHome;
    PendingWork cleanupWork;
    TemporaryCardBundle lightArt;
};

TEST_P(EveryStateInEveryLook, FitsTheWindow) {
    Dashboard d = openDashboard();
    setLook(d, GetParam().sport, GetParam().minimum);
    const std::string look = lookName(GetParam());
    // Its Chinese half: a line that wraps may end a run at the space before English.
    const QString notHomeText =
        QString::fromUtf8(DiskCleanupController::kNotHomeFolderMessage).section(QStringLiteral(" / "), 0, 0);

    // The state's own controller, as the dashboard's page finds it.
    auto* controller = new DiskCleanupController(DelegateFixture::defaults, cleanupWork.work(), d.machine);
    ScriptedDialogs dialogs;
    dialogs.folder = notHome.path();
    controller->chooseHomeFolder(dialogs);
    ASSERT_FALSE(controller->rootURL());
    EXPECT_TRUE(expectFits(d, DashboardPage::diskCleanup, look + " with no home folder").contains(notHomeText));

    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral(".cache"))));
    dialogs.folder = home.path();
    controller->chooseHomeFolder(dialogs);
    ASSERT_EQ(cleanupWork.scans.size(), 1);
    cleanupWork.finishScan(0, makeScan(home.path(), {{DiskCleanupCategoryID::logs, {5000, 4000, 3000, 2000, 1000}}}));
    ASSERT_TRUE(waitUntil([&] { return !controller->isScanning(); }));
    dialogs.folder = notHome.path();
    controller->chooseHomeFolder(dialogs);
    ASSERT_TRUE(controller->rootURL());
    const QString cleanup = expectFits(d, DashboardPage::diskCleanup, look + " with a long list and an error");
    EXPECT_TRUE(cleanup.contains(QStringLiteral("+2 more"))) << "no line of the items not listed";
    EXPECT_TRUE(cleanup.contains(notHomeText)) << "no status line in the summary";

    lightArt.writeCatalog(CardCollectionKind::anime, 12);
    for (int id = 1; id <= 12; ++id) lightArt.writePicture(CardCollectionKind::anime, id, QColor(250, 250, 245));
    cardArt = &lightArt.bundle;
    BundledCardImageCache::shared().removeAll();  // pictures of the shipped art go under the same names
    const QString cards = expectFits(d, DashboardPage::animeCards, look + " over light art");
    BundledCardImageCache::shared().removeAll();
    EXPECT_TRUE(cards.contains(QStringLiteral("收集后解锁清晰卡面"))) << "no locked card";
}

INSTANTIATE_TEST_SUITE_P(Looks, EveryStateInEveryLook,
                         ::testing::Values(Look{false, false}, Look{false, true}, Look{true, false}, Look{true, true}),
                         [](const ::testing::TestParamInfo<Look>& info) { return lookName(info.param); });

// Signed out, the community page's account panel holds the sign-in form and
// its rules, and the game pages offer their way to sign in.
TEST_F(PageLayoutTest, SignedOutPagesFitTheMinimumWindow) {
    store->signOut();
    Dashboard d = openDashboard();
    for (bool sport : {false, true}) {
        setLook(d, sport, true);
        for (DashboardPage page : {DashboardPage::community, DashboardPage::spider, DashboardPage::animeCards}) {
            const QString painted = expectFits(d, page, sport ? "sport" : "normal");
            if (page != DashboardPage::community) {
                EXPECT_TRUE(painted.contains(QStringLiteral("Sign In")))
                    << dashboardPageInfo(page).title.toStdString() << " offers no way to sign in";
            }
        }
    }
}

// A gift from a user whose name has no spaces: its alert breaks the name
// rather than growing wider than the window.
TEST_F(PageLayoutTest, GiftAlertOfAnUnbrokenNameStaysWithinTheWindow) {
    Dashboard d = openDashboard();
    FakeAccount& giver = state().createAccount(QStringLiteral("giver"), QStringLiteral("password1"));
    giver.nickname = QString(120, QLatin1Char('N'));
    state().book(serverAccount(), QStringLiteral("gift_points_received"), 9999999999, giver.nickname);
    awaitDone([&](auto done) { store->refreshGiftHistory(done); });
    d.view->selectPage(DashboardPage::community);
    settlePage(DashboardPage::community);
    CommunityGiftNoticeAlert* alert = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (alert = d.window->findChild<CommunityGiftNoticeAlert*>()); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(alert->text().contains(giver.nickname));
    EXPECT_LE(alert->width(), d.window->minimumSize().width());
    const QStringList faults = LayoutProbe(alert).faults();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n  ")).toStdString();
    alert->okButton()->click();
}

// Mid-hand, the poker action bar adds the raise slider and its caption.
TEST_F(PageLayoutTest, PokerMidHandFitsEveryLook) {
    Dashboard d = openDashboard();
    d.view->selectPage(DashboardPage::poker);
    settlePage(DashboardPage::poker);
    ASSERT_TRUE(poker);
    poker->deal();
    ASSERT_TRUE(pauses.runUntil([&] { return poker->game().canRaise(); }));
    for (const Look& look : {Look{false, false}, Look{false, true}, Look{true, false}, Look{true, true}}) {
        setLook(d, look.sport, look.minimum);
        expectFits(d, DashboardPage::poker, lookName(look));
    }
}

// The probe's own checks run in a plain window of the light theme.
void makeLightWindow(QWidget& window, QSize size) {
    window.setPalette(themePalette(Theme::normal));
    window.setAutoFillBackground(true);
    window.resize(size);
}

// The probe judges every text a user can bring into sight, and fails on one
// they can't: a faint text scrolled out of its view is judged once scrolled
// to (and the view scrolled back), a text past the window's edge is a fault.
TEST(LayoutProbeTest, JudgesTextsOutOfSightOrNamesThem) {
    QWidget window;
    makeLightWindow(window, {240, 100});
    auto* view = new QScrollArea(&window);
    view->setGeometry(0, 0, 240, 60);
    auto* content = new QWidget;
    content->resize(220, 400);
    auto* faint = new QLabel(QStringLiteral("Faint below"), content);
    faint->setStyleSheet(QStringLiteral("color: #d8d8d8"));
    faint->move(10, 350);
    view->setWidget(content);
    auto* beyond = new QLabel(QStringLiteral("Beyond the edge"), &window);
    beyond->move(200, 70);
    window.show();
    QCoreApplication::processEvents();

    const QStringList faults = LayoutProbe(&window).faults();
    EXPECT_EQ(faults.size(), 2) << faults.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_EQ(faults.filter(QRegularExpression(QStringLiteral("^contrast .*\"Faint below\""))).size(), 1);
    EXPECT_EQ(faults.filter(QRegularExpression(QStringLiteral("^unjudged: \"Beyond the edge\""))).size(), 1);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
}

// A text that changed since its window was last laid out (a clock that
// ticked between the layout and the probe) is judged in the box its layout
// gives it, as the window would show it, not in the box of the text before.
TEST(LayoutProbeTest, JudgesTextsLaidOutForWhatTheyShow) {
    QWidget window;
    makeLightWindow(window, {300, 40});
    auto* row = new QHBoxLayout(&window);
    row->addWidget(new QLabel(QStringLiteral("Sent")), 1);
    auto* elapsed = new QLabel(QStringLiteral("9 sec"));
    row->addWidget(elapsed);
    window.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    const int before = elapsed->width();

    elapsed->setText(QStringLiteral("10 min, 59 sec"));
    const QStringList faults = LayoutProbe(&window).faults();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_GT(elapsed->width(), before);
}

// The tray popover over the longest texts it shows (every figure not
// reported), in the desktop's light and dark schemes.
class PopoverLayoutTest : public ::testing::Test, protected DelegateFixture {};

TEST_F(PopoverLayoutTest, CardsFitTheirTextsInBothSchemes) {
    auto delegate = makeDelegate(true);
    AppState& machine = delegate->makeAppState();
    const QPalette desktop = QApplication::palette();
    for (Theme scheme : {Theme::normal, Theme::sport}) {
        QApplication::setPalette(themePalette(scheme));
        MenuBarPopoverView popover(machine, {}, {PopoverGridColumn{10, 8}, PopoverGridColumn{10, 8}});
        popover.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        ASSERT_EQ(popover.cards().size(), 5);
        EXPECT_EQ(popover.cards()[3]->metric().value, QStringLiteral("Not reported"));
        const QStringList faults = LayoutProbe(&popover).faults();
        EXPECT_TRUE(faults.isEmpty()) << (scheme == Theme::sport ? "dark" : "light") << ":\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
    }
    QApplication::setPalette(desktop);
}

}  // namespace
