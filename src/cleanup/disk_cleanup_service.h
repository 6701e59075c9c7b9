#pragma once

#include "cleanup/disk_cleanup_records.h"
#include "cleanup/disk_cleanup_rules.h"
#include "platform/running_applications.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

// The cleanup engine over one granted home folder. A scan lists and measures
// the items of every category; a clean moves the selected categories' items
// to the Trash. Neither throws: problems end as counts or failure records.
//
// Nothing outside the granted folder is ever listed, measured or moved: paths
// below it are walked through directory descriptors one name at a time, a
// symbolic link met on the way is never followed, and each item is renamed
// from the descriptor of the folder on which its last checks were made.
// Nothing is deleted.
//
// Items a running application holds (a file open or mapped, or a working
// folder, inside them) are left alone in every category, and so are items
// holding the file of a socket that any process has bound, whoever it is,
// and the application caches of running applications, by name. A symbolic
// link is never an item.
//
// A service is made for one scan or one clean, on any thread.
class DiskCleanupService final {
public:
    // Moves the entry `name` of the folder open as `parentFd` out of the way.
    // Gives none on success, or the message to record.
    using RecycleAction = std::function<std::optional<QString>(int parentFd, const QByteArray& name)>;
    // Reads what the user's applications run and hold below `within` (the
    // granted folder's real path). Called once per scan or clean, on its
    // thread.
    using RunningApplicationsReader = std::function<RunningApplications::Snapshot(const QByteArray& within)>;

    static constexpr char kScanRootChangedMessage[] = "扫描目录已改变，请重新扫描 / Scan root changed";
    static constexpr char kRefusedMessage[] = "受保护或超出清理范围 / Protected or outside cleanup scope";
    static constexpr char kRootReplacedMessage[] =
        "授权的文件夹已不是扫描时的那一个（可能被替换成了链接），请重新扫描 / "
        "The granted folder is no longer the one scanned (it may have been replaced by a link); scan again";

    // `running`: empty reads nothing (nothing counts as running). The default
    // recycle action moves the item to the Trash.
    DiskCleanupService(const QString& rootDirectory, RunningApplicationsReader running, RecycleAction recycleAction = {},
                       const std::vector<DiskCleanupRule>& rules = diskCleanupRules());

    // The user's processes under /proc.
    static RunningApplicationsReader liveRunningApplications();
    // A fixed set of running applications that hold nothing.
    static RunningApplicationsReader runningApplications(QSet<QString> identifiers);

    // Called with each item's path right before it is moved, after its last
    // checks; lets tests change the file system at that moment.
    void setBeforeMoveHook(std::function<void(const QString& path)> hook) { m_beforeMove = std::move(hook); }

    // The granted folder, absolute and standardized.
    const QString& rootDirectory() const { return m_rootDirectory; }

    // A stop request ends the scan early; the reports then hold what was
    // found so far, and the categories not reached are empty.
    DiskCleanupScan scan(std::stop_token stop = {}) const;

    DiskCleanupResult clean(const DiskCleanupScan& scan,
                            const QSet<DiskCleanupCategoryID>& selectedCategories) const;

    // A path made absolute, without "." or ".." or a trailing "/": the form in
    // which the service keeps its root and compares locations.
    static QString standardized(const QString& path);

    // The text order of item paths as the desktop's file manager shows names:
    // locale-aware, ignoring letter case, numbers compared by value.
    static void sortCandidates(QList<DiskCleanupCandidate>& candidates);

private:
    // The folder names from the granted folder down to `path`, when one of
    // the rule's folders holds it below a name the rule admits.
    std::optional<QStringList> componentsInScope(const QString& path, const DiskCleanupRule& rule) const;
    RunningApplications::Snapshot readRunning(const QByteArray& within) const;

    const std::vector<DiskCleanupRule>& m_rules;
    QString m_rootDirectory;
    RunningApplicationsReader m_running;
    RecycleAction m_recycle;
    std::function<void(const QString&)> m_beforeMove;
};
