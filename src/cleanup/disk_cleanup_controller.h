#pragma once

#include "cleanup/disk_cleanup_bookmark_store.h"
#include "cleanup/disk_cleanup_dialogs.h"
#include "cleanup/disk_cleanup_records.h"

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class AppState;
class UserDefaults;

// The background work the page starts, and what it asks of the rest of the
// application. `standard` gives the real ones; tests replace them.
// The running applications are read by the work itself, off the main thread.
struct DiskCleanupWork {
    std::function<QFuture<DiskCleanupScan>(const QString& root)> startScan;
    std::function<QFuture<DiskCleanupResult>(const QString& root, const DiskCleanupScan& scan,
                                             const QSet<DiskCleanupCategoryID>& selection)>
        startClean;
    // Re-reads the disk capacity after a clean, so the usage ring follows.
    std::function<void()> rereadDiskHealth;

    static DiskCleanupWork standard(std::function<void()> rereadDiskHealth);
};

// The disk cleanup page's state and actions: the granted folder, the last
// scan, the selection, the two busy flags, the status message and the last
// clean's result.
//
// The page widget is rebuilt every time its tab is selected and on every
// theme switch, so its state lives here instead, in one controller per
// AppState (see `of`): in the application that is one for the whole
// process. A scan or clean started from one page build therefore keeps its
// busy flag when the page is rebuilt, two scans or two cleans never run at
// once, and a result that arrives late is applied here and reaches a page
// only through `changed()`, which dies with the page.
//
// Every member is used on the main thread. Scans and cleans run on worker
// threads with copies of what they need and are never cancelled.
class DiskCleanupController final : public QObject {
    Q_OBJECT
public:
    static constexpr char kPanelTitle[] = "选择用户主目录 / Choose Home Folder";
    static constexpr char kPanelMessage[] = "请选择包含 .cache 文件夹的用户主目录。扫描只会读取缓存和日志位置。";
    static constexpr char kPanelPrompt[] = "授权 / Allow";
    static constexpr char kNotHomeFolderMessage[] = "请选择包含 .cache 文件夹的用户主目录 / Please choose your Home folder";
    static constexpr char kSaveFailedPrefix[] = "无法保存目录授权：";
    static constexpr char kConfirmationTitle[] = "确认移至废纸篓 / Confirm Cleanup";
    static constexpr char kCancelButton[] = "取消 / Cancel";
    static constexpr char kMoveSelectedButton[] = "移动所选项目 / Move Selected";

    DiskCleanupController(UserDefaults& defaults, DiskCleanupWork work, QObject* parent = nullptr);

    // The controller that belongs to `state`, made on first use as its child
    // over `defaults` (which holds the granted folder) and the standard work.
    // The state outlives every dashboard and page built on it.
    static DiskCleanupController& of(AppState& state, UserDefaults& defaults);

    // The granted home folder as it was granted (not standardized).
    const std::optional<QString>& rootURL() const { return m_rootURL; }
    const std::optional<DiskCleanupScan>& scan() const { return m_scan; }
    const QSet<DiskCleanupCategoryID>& selectedCategories() const { return m_selectedCategories; }
    bool isScanning() const { return m_isScanning; }
    bool isCleaning() const { return m_isCleaning; }
    bool isConfirmingCleanup() const { return m_isConfirmingCleanup; }
    const std::optional<QString>& statusMessage() const { return m_statusMessage; }
    const std::optional<DiskCleanupResult>& cleanupResult() const { return m_cleanupResult; }

    // The last scan's bytes in the selected categories; 0 before a scan.
    quint64 selectedSize() const;
    QString confirmationMessage() const;
    // The last scan's report of `category`, or null.
    const DiskCleanupCategoryReport* report(DiskCleanupCategoryID category) const;

    bool isSelected(DiskCleanupCategoryID category) const { return m_selectedCategories.contains(category); }
    // What a category's switch writes. A running clean keeps its own copy.
    void setSelected(DiskCleanupCategoryID category, bool selected);

    // Enablement of the two action buttons.
    bool canScan() const { return !m_isScanning && !m_isCleaning; }
    bool canClean() const { return m_scan && selectedSize() > 0 && canScan(); }

    // Restores the granted folder and scans it; only while none is known.
    void restoreAuthorizedFolder();
    // Asks for the home folder, checks it looks like one, grants it and
    // scans it. A folder that does not, or a grant that cannot be stored,
    // leaves a status message and changes nothing else.
    void chooseHomeFolder(DiskCleanupDialogs& dialogs);
    // Starts a scan of the granted folder unless one runs. `resetResult`
    // clears the last clean's result; the scan after a clean keeps it.
    void scan(bool resetResult);
    // Asks for confirmation, and cleans when the user agrees.
    void requestCleanup(DiskCleanupDialogs& dialogs);
    // Moves the selected categories' items of the last scan to the Trash,
    // then re-reads the disk and scans again. Does nothing while a clean
    // runs, or without a folder or a scan.
    void performCleanup();

signals:
    // After any change of the state above.
    void changed();

private:
    void applyScan(const QString& scannedRoot, const std::optional<DiskCleanupScan>& result);
    void applyCleanup(const DiskCleanupResult& result);

    DiskCleanupBookmarkStore m_bookmarks;
    DiskCleanupWork m_work;

    std::optional<QString> m_rootURL;
    std::optional<DiskCleanupScan> m_scan;
    QSet<DiskCleanupCategoryID> m_selectedCategories;
    bool m_isScanning = false;
    bool m_isCleaning = false;
    bool m_isConfirmingCleanup = false;
    std::optional<QString> m_statusMessage;
    std::optional<DiskCleanupResult> m_cleanupResult;
};
