/*
 * Tests the disk cleanup page against a controller whose scan and clean jobs wait in PendingWork
 * until a test finishes them, with ScriptedDialogs supplying the folder and the confirmation
 * answers. Most tests build a page over the fixture's controller, grant a folder through the
 * page's own button, finish the newest scan with a made-up result, and then read back texts,
 * button states and visibility. Because the controller lives in the fixture, a page can be
 * destroyed and rebuilt while work is pending, and the new page must show that work. Standalone
 * tests cover the elided line's drawing, the panel palettes, a real scan through AppState and the
 * pictogram set.
 */
#include "cleanup/ui/disk_cleanup_category_panel.h"
#include "cleanup/ui/disk_cleanup_controls.h"
#include "cleanup/ui/disk_cleanup_panel.h"
#include "cleanup/ui/disk_cleanup_summary_panel.h"
#include "cleanup/ui/disk_usage_ring.h"
#include "cleanup/cache_of_no_program.h"
#include "cleanup/disk_cleanup_page_texts.h"
#include "cleanup_page_fixture.h"
#include "platform/ui/symbols.h"
#include "platform/ui/text_styles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPointer>

namespace {

using Category = DiskCleanupCategoryID;

// Prints QStrings as quoted text in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// Shown only when not hidden itself and every ancestor up to the page is shown.
bool shownIn(const QWidget* widget, const QWidget* page) { return widget->isVisibleTo(page); }

// A page over pending work and scripted dialogs, with a folder that passes
// the home-folder check.
class DiskCleanupViewTest : public ::testing::Test {
protected:
    // Both folders exist before any page is built, so grant() can hand home() to the dialog at
    // once.
    DiskCleanupViewTest() {
        QDir().mkpath(home());
        QDir().mkpath(home() + "/.cache");
    }

    // home sits inside the temporary directory, so dir.path() serves the tests as a folder that
    // fails the home-folder check.
    QString home() const { return dir.path() + "/home"; }

    // Every page shares the fixture's controller and dialogs, so a page made later sees the state
    // left by an earlier one.
    std::unique_ptr<DiskCleanupView> makePage(bool sport = false) {
        auto page = std::make_unique<DiskCleanupView>(*app.state, controller, DiskCleanupPalette{sport}, &dialogs);
        page->resize(1100, 900);
        return page;
    }

    // Grants the home folder through the card's button; its scan stays pending.
    void grant(DiskCleanupView& page) {
        // The scripted dialog returns this folder from its next chooseFolder.
        dialogs.folder = home();
        page.chooseFolderButton()->click();
        // PendingWork holds the scan, so isScanning stays true until finishLastScan.
        ASSERT_TRUE(controller.isScanning());
    }

    void finishLastScan(const DiskCleanupScan& result) {
        // Only the newest scan is finished, at index scans.size() - 1, so at least one scan must
        // have been started; the wait covers a result that reaches the controller later.
        work.finishScan(work.scans.size() - 1, result);
        ASSERT_TRUE(waitUntil([&] { return !controller.isScanning(); }));
    }

    QTemporaryDir dir;
    // 800 total with 300 free, so 500 used, which the ring shows as 63%.
    CleanupPageState app{{800, 300, {}}};
    UserDefaults defaults{dir.filePath("defaults.json")};
    PendingWork work;
    ScriptedDialogs dialogs;
    // Declared after defaults and work, and members are built in declaration order, so both exist
    // when the controller takes them.
    DiskCleanupController controller{defaults, work.work()};
};

TEST_F(DiskCleanupViewTest, WithoutFolderOnlyTheHeaderAndTheAuthorizationCardShow) {
    auto page = makePage();
    page->show();  // nothing granted yet: nothing to restore
    // No saved folder, so showing the page starts no scan.
    EXPECT_TRUE(work.scans.isEmpty());
    EXPECT_TRUE(shownIn(page->authorizationPanel(), page.get()));
    EXPECT_FALSE(shownIn(page->changeFolderButton(), page.get()));
    EXPECT_FALSE(shownIn(page->summaryBlock(), page.get()));
    EXPECT_FALSE(shownIn(page->categoryGrid(), page.get()));
    EXPECT_FALSE(shownIn(page->safetyPanel(), page.get()));
    EXPECT_EQ(page->chooseFolderButton()->text(), "选择用户主目录 / Choose Home Folder");
    EXPECT_TRUE(page->authorizationStatusText().isEmpty());
    EXPECT_TRUE(shownIn(page->creditLink(), page.get()));
    EXPECT_EQ(page->creditLink()->text(), DiskCleanupView::kCreditText);

    // A folder that is no home folder: the message shows under the card's button.
    dialogs.folder = dir.path();
    // dir.path() holds the home folder but is not one itself, so the controller rejects it and the
    // card stays up.
    page->chooseFolderButton()->click();
    EXPECT_EQ(page->authorizationStatusText(), DiskCleanupController::kNotHomeFolderMessage);
    EXPECT_TRUE(shownIn(page->authorizationPanel(), page.get()));
}

TEST_F(DiskCleanupViewTest, ShownWithAGrantRestoresTheFolderAndScans) {
    // A grant saved before the page exists is what show() restores.
    ASSERT_TRUE(DiskCleanupBookmarkStore(defaults).save(home()));
    auto page = makePage();
    // Building the page starts nothing; the scan begins on show.
    EXPECT_TRUE(work.scans.isEmpty());
    page->show();
    EXPECT_EQ(work.scanRoots, QStringList{home()});
    EXPECT_TRUE(shownIn(page->summaryBlock(), page.get()));
    EXPECT_TRUE(shownIn(page->changeFolderButton(), page.get()));
    EXPECT_EQ(page->changeFolderButton()->text(), "更换目录 / Change");
    EXPECT_FALSE(shownIn(page->authorizationPanel(), page.get()));
}

TEST_F(DiskCleanupViewTest, SummaryFollowsTheScanAndTheButtonsItsState) {
    auto page = makePage();
    DiskCleanupSummaryPanel* summary = page->summaryPanel();
    grant(*page);
    EXPECT_TRUE(shownIn(page->categoryGrid(), page.get()));
    EXPECT_TRUE(shownIn(page->safetyPanel(), page.get()));

    // Scanning: progress in place of the total, both buttons off.
    EXPECT_EQ(summary->scanFigureText(), "正在计算目录大小… / Scanning…");
    EXPECT_EQ(summary->scanDetailText(), "扫描不会修改任何文件 / Read-only preview");
    EXPECT_EQ(summary->selectedSizeText(), "0 B");
    EXPECT_EQ(summary->scanButton()->text(), "扫描中 / Scanning");
    EXPECT_TRUE(summary->scanButton()->isBusy());
    EXPECT_FALSE(summary->scanButton()->isEnabled());
    EXPECT_EQ(summary->cleanButton()->text(), "清理所选 / Clean Selected");
    EXPECT_FALSE(summary->cleanButton()->isEnabled());
    // While the scan runs, each category lists a single checking line.
    EXPECT_EQ(page->categoryPanel(Category::logs)->listedLines(), QStringList{"正在检查… / Checking…"});

    // Logs hold 2048 + 1024 and archives 4096, 7168 bytes in all, shown as 7 KB over three
    // top-level items; the 2 is the count of places without permission. Only logs is on at first,
    // so selected reads 3072 bytes, 3 KB.
    finishLastScan(makeScan(home(), {{Category::logs, {2048, 1024}}, {Category::xcodeArchives, {4096}}}, 2));
    EXPECT_EQ(summary->scanFigureText(), "7 KB");
    EXPECT_EQ(summary->scanDetailText(), "3 个顶层项目 / top-level items · 2 个位置无权限");
    EXPECT_EQ(summary->selectedSizeText(), "3 KB");
    EXPECT_FALSE(summary->scanTimeText().isEmpty());
    EXPECT_EQ(summary->scanButton()->text(), "重新扫描 / Scan");
    EXPECT_TRUE(summary->scanButton()->isEnabled());
    EXPECT_TRUE(summary->cleanButton()->isEnabled());
    // A category absent from the result shows the nothing-found line.
    EXPECT_EQ(page->categoryPanel(Category::userCaches)->listedLines(), QStringList{"未发现可清理内容 / Nothing found"});

    // A rescan keeps the previous figures below the progress row.
    summary->scanButton()->click();
    EXPECT_EQ(summary->scanFigureText(), "正在计算目录大小… / Scanning…");
    EXPECT_EQ(summary->scanDetailText(), "3 个顶层项目 / top-level items · 2 个位置无权限");
    EXPECT_EQ(summary->selectedSizeText(), "3 KB");
    EXPECT_FALSE(summary->cleanButton()->isEnabled());
    // Logs still lists its two items from the kept result.
    EXPECT_EQ(page->categoryPanel(Category::logs)->listedLines().size(), 2);
}

TEST_F(DiskCleanupViewTest, CategoryListShowsThreeItemsAndCountsTheRest) {
    auto page = makePage();
    grant(*page);
    finishLastScan(makeScan(home(), {{Category::userCaches, {30, 20, 10}},
                                     {Category::logs, {4, 3, 2, 1}},
                                     {Category::packageManagerCaches, std::vector<quint64>(10, 1024)}}));
    // makeScan names items ~/.cache/<category>/itemN, as the expected lines show.
    const QString folder = "~/.cache/";
    EXPECT_EQ(page->categoryPanel(Category::userCaches)->listedLines(),
              (QStringList{folder + "userCaches/item0 | 30 B", folder + "userCaches/item1 | 20 B",
                           folder + "userCaches/item2 | 10 B"}));
    const QStringList logs = page->categoryPanel(Category::logs)->listedLines();
    ASSERT_EQ(logs.size(), 4);
    // Logs has four items: three are listed and the fourth is counted, so four lines.
    EXPECT_EQ(logs.last(), "另有 1 项 / +1 more");
    // Ten items of 1024 bytes: three listed, seven counted, 10 KB in all.
    EXPECT_EQ(page->categoryPanel(Category::packageManagerCaches)->listedLines().last(), "另有 7 项 / +7 more");
    EXPECT_EQ(page->categoryPanel(Category::packageManagerCaches)->sizeText(), "10 KB");
    EXPECT_EQ(page->categoryPanel(Category::packageManagerCaches)->itemCountText(), "10 项 / items");
    EXPECT_EQ(page->categoryPanel(Category::xcodeArchives)->sizeText(), "0 B");
    EXPECT_EQ(page->categoryPanel(Category::xcodeArchives)->itemCountText(), "0 项 / items");
    // Exactly three items leaves nothing hidden, so there is no more button.
    EXPECT_EQ(page->categoryPanel(Category::userCaches)->moreButton(), nullptr);

    // "+7 more" lists the other seven in place, and goes.
    DiskCleanupCategoryPanel* packages = page->categoryPanel(Category::packageManagerCaches);
    ASSERT_NE(packages->moreButton(), nullptr);
    EXPECT_EQ(packages->moreButton()->text(), "另有 7 项 / +7 more");
    packages->moreButton()->click();
    const QStringList all = packages->listedLines();
    ASSERT_EQ(all.size(), 10);
    EXPECT_EQ(all.last(), folder + "packageManagerCaches/item9 | 1 KB");
    EXPECT_EQ(packages->moreButton(), nullptr);
    // Expanding one panel leaves the others at three items plus the count line.
    EXPECT_EQ(page->categoryPanel(Category::logs)->listedLines().size(), 4);  // the others stay short
}

// Item paths show every character: the lowest marks (an underscore, a "g")
// are drawn whole, not cut at the line's edge, and "&" is no mnemonic.
TEST(DiskCleanupElidedTextTest, DrawsEveryCharacterWhole) {
    const QFont font = textStyleFont(TextStyle::caption2);
    for (const QString& text : {QStringLiteral("~/.npm/_cacache"), QStringLiteral("__"), QStringLiteral("g_y&p")}) {
        SCOPED_TRACE(text.toStdString());
        DiskCleanupElidedText line(text, font, Qt::black);
        // The width gets 20 spare pixels so the text fits without eliding, while the height stays
        // the hint's, so any clipped descender would show.
        line.resize(line.sizeHint().width() + 20, line.sizeHint().height());
        QImage shown(line.size(), QImage::Format_ARGB32);
        shown.fill(Qt::white);
        line.render(&shown);
        // The same text drawn with room all around.
        QImage free(line.width(), line.height() * 3, QImage::Format_ARGB32);
        free.fill(Qt::white);
        {
            QPainter p(&free);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QPointF(0, line.height() + QFontMetrics(font).ascent()), text);
        }
        // The box around the drawn ink: cut marks make it smaller.
        auto ink = [](const QImage& image) {
            QRect box;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 200) box |= QRect(x, y, 1, 1);
            // Only the sizes are compared, because the two images place the text at different
            // heights.
            return box.size();
        };
        EXPECT_FALSE(ink(free).isEmpty());
        // A cut descender, or an "&" taken as a mnemonic and drawn as an underline, would make the
        // two boxes differ.
        EXPECT_EQ(ink(shown), ink(free));
    }
}

TEST_F(DiskCleanupViewTest, SwitchesFollowTheSelectionAndOnlyWorkWithBytes) {
    auto page = makePage();
    grant(*page);
    // Logs 5 bytes and archives 7 bytes; userCaches reports 0 bytes.
    finishLastScan(makeScan(home(), {{Category::logs, {5}}, {Category::xcodeArchives, {7}}, {Category::userCaches, {0}}}));
    DiskCleanupSwitch* archives = page->categoryPanel(Category::xcodeArchives)->selectionSwitch();
    DiskCleanupSwitch* logs = page->categoryPanel(Category::logs)->selectionSwitch();
    DiskCleanupSwitch* caches = page->categoryPanel(Category::userCaches)->selectionSwitch();
    EXPECT_FALSE(archives->isChecked());
    EXPECT_TRUE(archives->isEnabled());
    EXPECT_TRUE(logs->isChecked());
    EXPECT_FALSE(caches->isEnabled());  // a report of 0 bytes

    archives->click();
    EXPECT_TRUE(controller.isSelected(Category::xcodeArchives));
    // 5 + 7 = 12 B.
    EXPECT_EQ(page->summaryPanel()->selectedSizeText(), "12 B");
    logs->click();
    archives->click();
    // Both switches are off now, so 0 B is selected and cleaning is disabled.
    EXPECT_EQ(page->summaryPanel()->selectedSizeText(), "0 B");
    EXPECT_FALSE(page->summaryPanel()->cleanButton()->isEnabled());
    EXPECT_EQ(page->summaryPanel()->scanFigureText(), "12 B");  // the total stays

    // Selected but empty: on, and disabled.
    controller.setSelected(Category::userCaches, true);
    EXPECT_TRUE(caches->isChecked());
    EXPECT_FALSE(caches->isEnabled());
}

TEST_F(DiskCleanupViewTest, CleanAsksFirstShowsProgressAndThenTheBanner) {
    auto page = makePage();
    DiskCleanupSummaryPanel* summary = page->summaryPanel();
    grant(*page);
    finishLastScan(makeScan(home(), {{Category::logs, {5}}}));
    EXPECT_TRUE(summary->bannerText().isEmpty());

    // confirmAnswer starts out false, so the dialog declines and no clean is queued.
    summary->cleanButton()->click();  // Cancel
    ASSERT_EQ(dialogs.alerts.size(), 1);
    // The message names the 5 selected bytes.
    EXPECT_EQ(dialogs.alerts[0].message, "约 5 B 的所选内容将移动到废纸篓，可在清空前恢复。");
    EXPECT_TRUE(work.cleans.isEmpty());

    dialogs.confirmAnswer = true;
    summary->cleanButton()->click();
    ASSERT_EQ(work.cleans.size(), 1);
    EXPECT_EQ(summary->cleanButton()->text(), "处理中 / Cleaning");
    EXPECT_FALSE(summary->cleanButton()->isEnabled());
    EXPECT_FALSE(summary->scanButton()->isEnabled());

    // 1610612736 bytes is 1.5 × 1024³, shown as 1.5 GB; three items moved and none failed.
    work.finishClean(0, {1610612736, 3, {}});
    ASSERT_TRUE(waitUntil([&] { return !controller.isCleaning(); }));
    EXPECT_EQ(summary->bannerText(), "已移动 3 项（约 1.5 GB）到废纸篓 / Cleanup complete");
    EXPECT_EQ(summary->bannerSymbol()->symbol(), "checkmark.circle.fill");
    EXPECT_EQ(summary->bannerSymbol()->color(), DiskCleanupPalette::green());
    EXPECT_EQ(work.rereads, 1);
    EXPECT_EQ(summary->scanButton()->text(), "扫描中 / Scanning");  // the scan after the clean

    finishLastScan(makeScan(home()));
    dialogs.confirmAnswer = false;
    controller.performCleanup();  // nothing selected holds bytes, but the flow allows it
    // 20480 bytes shows as 20 KB; the two failure entries make the banner partial and amber.
    work.finishClean(1, {20480, 1, {{"/a", "x"}, {"/b", "y"}}});
    ASSERT_TRUE(waitUntil([&] { return !controller.isCleaning(); }));
    EXPECT_EQ(summary->bannerText(), "已移动 1 项（约 20 KB）到废纸篓；2 项失败 / partial");
    EXPECT_EQ(summary->bannerSymbol()->symbol(), "exclamationmark.triangle.fill");
    EXPECT_EQ(summary->bannerSymbol()->color(), DiskCleanupPalette::amber());

    finishLastScan(makeScan(home()));
    summary->scanButton()->click();  // a manual scan clears it
    EXPECT_TRUE(summary->bannerText().isEmpty());
}

TEST_F(DiskCleanupViewTest, LinkedFoldersAreNamedInTheSummary) {
    auto page = makePage();
    grant(*page);
    DiskCleanupScan scan = makeScan(home());
    // Linked folder names are relative to home and appear as ~/.cache.
    scan.linkedFolders = {".cache"};
    finishLastScan(scan);
    EXPECT_EQ(page->summaryPanel()->linkedFoldersText(), diskCleanupLinkedFoldersText(scan));
    EXPECT_TRUE(page->summaryPanel()->linkedFoldersText().contains("~/.cache"));
    // Linked folders add nothing to the top-level count, and with no denied places the detail has
    // no permission part.
    EXPECT_EQ(page->summaryPanel()->scanDetailText(), "0 个顶层项目 / top-level items");
    controller.scan(true);
    // A new result without linked folders empties the line.
    finishLastScan(makeScan(home()));
    EXPECT_EQ(page->summaryPanel()->linkedFoldersText(), "");
}

TEST_F(DiskCleanupViewTest, StatusMessageShowsInTheSummaryOnceAFolderIsGranted) {
    auto page = makePage();
    grant(*page);
    finishLastScan(makeScan(home()));
    dialogs.folder = dir.path();
    page->changeFolderButton()->click();
    // Once a folder is granted, a rejection shows in the summary and the card's status stays
    // empty.
    EXPECT_EQ(page->summaryPanel()->statusText(), DiskCleanupController::kNotHomeFolderMessage);
    EXPECT_TRUE(page->authorizationStatusText().isEmpty());
}

TEST_F(DiskCleanupViewTest, RingShowsTheDiskInUse) {
    auto page = makePage();
    EXPECT_EQ(page->summaryPanel()->ring()->percentText(), "63%");  // 500 of 800
    // A disk of zero size reads 0%.
    app.disk->capacity = {0, 0, {}};
    app.state->refreshDiskHealth();
    ASSERT_TRUE(waitUntil([&] { return page->summaryPanel()->ring()->percentText() == "0%"; }));
    // With free above total there is no used space, so the ring keeps 0%.
    app.disk->capacity = {100, 150, {}};
    app.state->refreshDiskHealth();
    // settle instead of waitUntil, because the text is expected to stay as it is.
    settle();
    EXPECT_EQ(page->summaryPanel()->ring()->percentText(), "0%");
}

// The page is built anew on every selection and theme switch: the busy
// flags and the result live on, and the old page never hears of it.
TEST_F(DiskCleanupViewTest, RebuiltPageShowsTheWorkStartedByTheOldOne) {
    auto first = makePage();
    grant(*first);
    QPointer<DiskCleanupView> gone = first.get();
    // Destroying the page mid-scan leaves the controller's pending scan in place.
    first.reset();
    EXPECT_TRUE(gone.isNull());

    auto second = makePage(true);
    second->show();
    EXPECT_EQ(work.scans.size(), 1);  // the folder is known: nothing restarts
    EXPECT_EQ(second->summaryPanel()->scanButton()->text(), "扫描中 / Scanning");
    EXPECT_FALSE(second->summaryPanel()->scanButton()->isEnabled());
    // A scan request while one is running starts no second scan.
    controller.scan(true);
    EXPECT_EQ(work.scans.size(), 1);

    // The result lands on the second page, though the first page started the scan.
    finishLastScan(makeScan(home(), {{Category::logs, {5}}}));
    EXPECT_EQ(second->summaryPanel()->scanFigureText(), "5 B");
    EXPECT_TRUE(second->summaryPanel()->cleanButton()->isEnabled());
}

TEST_F(DiskCleanupViewTest, SportLookChangesThePanelsButNotTheFixedColours) {
    for (bool sport : {false, true}) {
        const DiskCleanupPalette palette{sport};
        DiskCleanupPanel panel(palette);
        panel.resize(100, 60);
        QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        panel.render(&image, {}, {}, QWidget::DrawChildren);
        const QColor centre = image.pixelColor(50, 30);
        // The sport panel fills almost black and opaque, the plain one white at 90% opacity; only
        // red and alpha are compared.
        const QColor expected = sport ? QColor::fromRgbF(0.085f, 0.088f, 0.096f) : QColor::fromRgbF(1, 1, 1, 0.9f);
        EXPECT_NEAR(centre.redF(), expected.redF(), 0.01) << sport;
        EXPECT_NEAR(centre.alphaF(), expected.alphaF(), 0.01) << sport;
        // The accent colour is the same in both looks.
        EXPECT_EQ(DiskCleanupPalette::accent(), QColor::fromRgbF(0.14f, 0.78f, 0.92f));
    }
}

// As the dashboard builds it: one controller per AppState, over the real
// scan, the theme from the settings.
TEST(DiskCleanupViewAsBuilt, SharesTheStatesControllerAcrossRebuildsAndScansForReal) {
    QTemporaryDir dir;
    const QString home = dir.path() + "/home";
    QDir().mkpath(home + "/.cache/" + kCacheOfNoProgram);
    QFile blob(home + "/.cache/" + kCacheOfNoProgram + "/blob");
    ASSERT_TRUE(blob.open(QIODevice::WriteOnly));
    // 3000 bytes is about 2.93 × 1024, shown as 2.9 KB.
    blob.write(QByteArray(3000, 'x'));
    blob.close();
    UserDefaults defaults(dir.filePath("defaults.json"));
    // The theme is set before any page exists, so the first page is built in the sport look.
    defaults.setValue(DiskCleanupView::kSportThemeKey, true);
    ASSERT_TRUE(DiskCleanupBookmarkStore(defaults).save(home));
    CleanupPageState app;

    auto first = std::make_unique<DiskCleanupView>(*app.state, defaults);
    EXPECT_TRUE(first->palette().sportMode);
    first->show();
    DiskCleanupController* controller = &first->controller();
    // The controller outlives the page that made it, and the second page gets the same one from
    // the AppState.
    first.reset();
    DiskCleanupView second(*app.state, defaults);
    EXPECT_EQ(&second.controller(), controller);
    ASSERT_TRUE(waitUntil([&] { return !controller->isScanning(); }));
    EXPECT_EQ(second.summaryPanel()->scanFigureText(), "2.9 KB");
    // The only item is the cache folder itself, listed with its size.
    EXPECT_EQ(second.categoryPanel(Category::userCaches)->listedLines(),
              QStringList{"~/.cache/" + kCacheOfNoProgram + " | 2.9 KB"});
}

} // namespace

namespace {

// An unknown name would draw a plain dot, so every pictogram the page names must have a drawing.
TEST(DiskCleanupSymbols, EveryPictogramOfThePageIsDrawn) {
    // Pictograms the page draws outside the categories.
    QStringList names = {"sparkles", "link", "folder.badge.gearshape", "folder.badge.plus", "folder", "folder.fill",
                         "arrow.clockwise", "trash", "checkmark.circle.fill", "exclamationmark.triangle.fill",
                         "checkmark.shield.fill"};
    // Each category adds its own symbol, so a new category is checked without changing this list.
    for (DiskCleanupCategoryID category : kAllDiskCleanupCategories) names << diskCleanupCategoryDisplay(category).symbol;
    for (const QString& name : names) EXPECT_TRUE(hasSymbol(name)) << name.toStdString();
}

} // namespace
