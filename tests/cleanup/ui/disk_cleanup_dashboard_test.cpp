#include "cleanup/cache_of_no_program.h"
#include "cleanup/ui/disk_cleanup_summary_panel.h"
#include "cleanup_page_fixture.h"
#include "dashboard/dashboard_view.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>

namespace {

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// The page as the dashboard hosts it: built anew on each selection and
// theme switch, over one controller and the real scan.
TEST(DiskCleanupInDashboard, ScanStartedOnOnePageLandsOnItsRebuiltSuccessor) {
    QTemporaryDir dir;
    const QString home = dir.path() + "/home";
    QDir().mkpath(home + "/.cache/" + kCacheOfNoProgram);
    QFile blob(home + "/.cache/" + kCacheOfNoProgram + "/blob");
    ASSERT_TRUE(blob.open(QIODevice::WriteOnly));
    blob.write(QByteArray(2048, 'x'));
    blob.close();
    UserDefaults defaults(dir.filePath("defaults.json"));
    ASSERT_TRUE(DiskCleanupBookmarkStore(defaults).save(home));
    CleanupPageState app;
    DashboardView dashboard(*app.state, defaults);
    dashboard.resize(1180, 820);
    dashboard.show();

    dashboard.selectPage(DashboardPage::diskCleanup);
    auto* first = qobject_cast<DiskCleanupView*>(dashboard.pageContent());
    ASSERT_NE(first, nullptr);
    DiskCleanupController& controller = first->controller();
    EXPECT_FALSE(first->palette().sportMode);
    QPointer<DiskCleanupView> old = first;

    // The theme switch rebuilds the page while its scan may still run.
    defaults.setValue(DiskCleanupView::kSportThemeKey, true);
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return old.isNull();
    }));
    auto* second = qobject_cast<DiskCleanupView*>(dashboard.pageContent());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->palette().sportMode);
    EXPECT_EQ(&second->controller(), &controller);
    ASSERT_TRUE(waitUntil([&] { return !controller.isScanning(); }));
    EXPECT_EQ(second->summaryPanel()->scanFigureText(), "2 KB");

    // Away and back: the scan is kept, nothing is scanned again.
    const QDateTime scannedAt = controller.scan()->scannedAt;
    dashboard.selectPage(DashboardPage::cockpit);
    dashboard.selectPage(DashboardPage::diskCleanup);
    auto* third = qobject_cast<DiskCleanupView*>(dashboard.pageContent());
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(controller.isScanning());
    EXPECT_EQ(controller.scan()->scannedAt, scannedAt);
    EXPECT_EQ(third->summaryPanel()->scanFigureText(), "2 KB");
}

} // namespace
