/*
 * Holds the cleanup page's state. A granted folder is restored or chosen and scanned on a worker.
 * The scan's result is checked against the current folder and merged into the selection, and after
 * confirmation a clean runs, followed by another scan. whenFinished is the one way results come
 * back: it delivers each future's value on the controller's thread, where applyScan and
 * applyCleanup clear the busy flags. The state changes here end in changed(), and a scan or clean
 * is not started while one of the same kind runs.
 */
#include "cleanup/disk_cleanup_controller.h"

#include "cleanup/disk_cleanup_home_folder.h"
#include "cleanup/disk_cleanup_page_texts.h"
#include "cleanup/disk_cleanup_service.h"
#include "cleanup/disk_cleanup_tasks.h"
#include "monitoring/app_state.h"

#include <QDir>
#include <QFutureWatcher>
#include <QPointer>

namespace {

// The categories a fresh page selects, and that every scan selects again
// when they hold something: all but the archives, which the user must pick.
bool selectedByDefault(DiskCleanupCategoryID category) {
    return category != DiskCleanupCategoryID::xcodeArchives;
}

// Calls `apply` on the owner's thread with the future's value (none when it
// gave none) once it finishes. Nothing is called once the owner is gone.
template <typename T, typename Apply>
void whenFinished(QObject* owner, const QFuture<T>& future, Apply apply) {
    // The watcher is the owner's child, so it dies with the owner and its connection goes with it;
    // deleteLater frees it once the value has been read.
    auto* watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, apply] {
        watcher->deleteLater();
        const QFuture<T> done = watcher->future();
        // A future that finished without producing a result gives nullopt.
        apply(done.resultCount() > 0 ? std::optional<T>(done.result()) : std::nullopt);
    });
    // The future is set only after the connection exists, so a future that has already finished
    // still reports through it.
    watcher->setFuture(future);
}

QString standardized(const QString& folder) {
    return DiskCleanupService::standardized(folder);
}

} // namespace

DiskCleanupWork DiskCleanupWork::standard(std::function<void()> rereadDiskHealth) {
    // The standard scan and clean starters are paired with the caller's disk re-read.
    return {startDiskCleanupScan, startDiskCleanupClean, std::move(rereadDiskHealth)};
}

DiskCleanupController::DiskCleanupController(UserDefaults& defaults, DiskCleanupWork work, QObject* parent)
    : QObject(parent), m_bookmarks(defaults), m_work(std::move(work)) {
    for (DiskCleanupCategoryID category : kAllDiskCleanupCategories) {
        // A fresh controller selects every category but the archives, even before any scan.
        if (selectedByDefault(category)) m_selectedCategories.insert(category);
    }
}

DiskCleanupController& DiskCleanupController::of(AppState& state, UserDefaults& defaults) {
    // Only direct children count, so a controller made as a deeper descendant of the state is not
    // reused.
    if (auto* existing = state.findChild<DiskCleanupController*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    // The controller is the state's child, so the state is alive whenever
    // the controller calls it.
    AppState* owner = &state;
    return *new DiskCleanupController(defaults, DiskCleanupWork::standard([owner] { owner->refreshDiskHealth(); }),
                                      &state);
}

quint64 DiskCleanupController::selectedSize() const {
    // With no scan yet this is 0, which keeps canClean false.
    return m_scan ? m_scan->selectedBytes(m_selectedCategories) : 0;
}

QString DiskCleanupController::confirmationMessage() const {
    return diskCleanupConfirmationMessage(selectedSize(), isSelected(DiskCleanupCategoryID::xcodeArchives));
}

const DiskCleanupCategoryReport* DiskCleanupController::report(DiskCleanupCategoryID category) const {
    if (!m_scan) return nullptr;
    for (const DiskCleanupCategoryReport& report : m_scan->categories) {
        if (report.id == category) return &report;
    }
    return nullptr;
}

void DiskCleanupController::setSelected(DiskCleanupCategoryID category, bool selected) {
    // Setting a category to its current state emits nothing.
    if (selected == isSelected(category)) return;
    if (selected)
        m_selectedCategories.insert(category);
    else
        m_selectedCategories.remove(category);
    emit changed();
}

void DiskCleanupController::restoreAuthorizedFolder() {
    // Does nothing once a folder is known, so a rebuilt page does not restore and rescan again.
    if (m_rootURL) return;
    const std::optional<QString> granted = m_bookmarks.load();
    if (!granted) return;
    m_rootURL = granted;
    emit changed();
    scan(true);
}

void DiskCleanupController::chooseHomeFolder(DiskCleanupDialogs& dialogs) {
    const DiskCleanupFolderPanel panel{QString::fromUtf8(kPanelTitle), QString::fromUtf8(kPanelMessage),
                                       QString::fromUtf8(kPanelPrompt), QDir::homePath()};
    const QPointer<DiskCleanupController> self(this);
    const std::optional<QString> chosen = dialogs.chooseFolder(panel);
    // The panel runs its own event loop; the application may have gone on without us.
    if (!self || !chosen || chosen->isEmpty()) return;

    if (!isDiskCleanupHomeFolder(*chosen)) {
        m_statusMessage = QString::fromUtf8(kNotHomeFolderMessage);
        emit changed();
        return;
    }
    QString error;
    if (!m_bookmarks.save(*chosen, &error)) {
        m_statusMessage = QString::fromUtf8(kSaveFailedPrefix) + error;
        emit changed();
        return;
    }
    // A new folder discards the scan, result and message derived from the old one, so the page
    // never shows an old scan under the new folder.
    m_rootURL = chosen;
    m_scan.reset();
    m_cleanupResult.reset();
    m_statusMessage.reset();
    emit changed();
    scan(true);
}

void DiskCleanupController::scan(bool resetResult) {
    if (!m_rootURL) return;
    // The granted root is copied so that applyScan can compare the folder that was scanned with
    // whatever is granted when the scan ends.
    const QString scannedRoot = *m_rootURL;
    // A second request while scanning is dropped, not queued; only the running scan's result is
    // applied.
    if (m_isScanning) return;
    m_isScanning = true;
    m_statusMessage.reset();
    if (resetResult) m_cleanupResult.reset();
    emit changed();

    // The worker receives the standardized path, while scannedRoot keeps the granted form for the
    // comparison in applyScan.
    whenFinished(this, m_work.startScan(standardized(scannedRoot)),
                 [this, scannedRoot](const std::optional<DiskCleanupScan>& result) { applyScan(scannedRoot, result); });
}

void DiskCleanupController::applyScan(const QString& scannedRoot, const std::optional<DiskCleanupScan>& result) {
    // A folder chosen while the scan ran makes its result meaningless here.
    if (!result || !m_rootURL || standardized(*m_rootURL) != standardized(scannedRoot)) {
        // The busy flag clears in every case, a scan with no result included, so the buttons come
        // back.
        m_isScanning = false;
        emit changed();
        return;
    }
    m_scan = result;
    m_isScanning = false;
    QSet<DiskCleanupCategoryID> nonEmpty;
    for (const DiskCleanupCategoryReport& report : result->categories) {
        if (report.bytes > 0) nonEmpty.insert(report.id);
    }
    // Empty categories drop out; every other one but the archives comes
    // back, and the archives stay only when the user had picked them.
    m_selectedCategories.intersect(nonEmpty);
    // Example: with archives and logs picked and a scan finding bytes only in archives and caches,
    // archives stay, logs drop and caches come back; a category the user switched off returns
    // after each scan while it still holds bytes.
    for (DiskCleanupCategoryID category : nonEmpty) {
        if (selectedByDefault(category)) m_selectedCategories.insert(category);
    }
    emit changed();
}

void DiskCleanupController::requestCleanup(DiskCleanupDialogs& dialogs) {
    // The flag blocks a second alert while one is open, and the emit lets the page reflect that
    // state meanwhile.
    if (m_isConfirmingCleanup) return;
    m_isConfirmingCleanup = true;
    emit changed();
    const DiskCleanupConfirmation alert{QString::fromUtf8(kConfirmationTitle), confirmationMessage(),
                                        QString::fromUtf8(kCancelButton), QString::fromUtf8(kMoveSelectedButton)};
    const QPointer<DiskCleanupController> self(this);
    const bool confirmed = dialogs.confirm(alert);
    // If the controller was destroyed during the modal alert, nothing more is touched.
    if (!self) return;
    m_isConfirmingCleanup = false;
    emit changed();
    if (confirmed) performCleanup();
}

void DiskCleanupController::performCleanup() {
    // These guards return silently, with no status message.
    if (!m_rootURL || !m_scan || m_isCleaning) return;
    const QString root = *m_rootURL;
    // Root, scan and selection are copied so that later switch changes or a new scan do not alter
    // what this clean removes.
    const DiskCleanupScan scanned = *m_scan;
    const QSet<DiskCleanupCategoryID> selection = m_selectedCategories;
    m_isCleaning = true;
    m_statusMessage.reset();
    emit changed();

    whenFinished(this, m_work.startClean(standardized(root), scanned, selection),
                 [this](const std::optional<DiskCleanupResult>& result) {
                     // A clean that gave no result is applied as an empty result, so the busy flag
                     // still clears and the follow-up scan still runs.
                     applyCleanup(result.value_or(DiskCleanupResult{}));
                 });
}

void DiskCleanupController::applyCleanup(const DiskCleanupResult& result) {
    m_cleanupResult = result;
    m_isCleaning = false;
    emit changed();
    // Disk health is re-read before the rescan, and both follow every clean, even an empty one.
    if (m_work.rereadDiskHealth) m_work.rereadDiskHealth();
    // scan(false) keeps the result just stored for the banner; it does nothing if a scan is
    // already running or no folder is known.
    scan(false);
}
