#pragma once

#include "cleanup/disk_cleanup_records.h"
#include "cleanup/disk_cleanup_rules.h"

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
// below it are walked through directory descriptors one name at a time, and a
// symbolic link met on the way is never followed. Nothing is deleted.
//
// A service is made for one scan or one clean, on any thread.
class DiskCleanupService final {
public:
    // Moves one item (given by its real path) out of the way. Gives none on
    // success, or the message to record.
    using RecycleAction = std::function<std::optional<QString>(const QString& path)>;

    static constexpr char kScanRootChangedMessage[] = "扫描目录已改变，请重新扫描 / Scan root changed";
    static constexpr char kRefusedMessage[] = "受保护或超出清理范围 / Protected or outside cleanup scope";

    // `protectedApplicationBundleIdentifiers`: identifiers of the running
    // applications (see RunningApplications), whose caches stay. The default
    // recycle action moves the item to the Trash.
    DiskCleanupService(const QString& rootDirectory, QSet<QString> protectedApplicationBundleIdentifiers,
                       RecycleAction recycleAction = {});
    // The same over another rule table, which must outlive the service.
    DiskCleanupService(const QString& rootDirectory, QSet<QString> protectedApplicationBundleIdentifiers,
                       RecycleAction recycleAction, const std::vector<DiskCleanupRule>& rules);

    // The granted folder, absolute and standardized.
    const QString& rootDirectory() const { return m_rootDirectory; }
    const QSet<QString>& protectedApplicationBundleIdentifiers() const { return m_protected; }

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
    bool isProtected(const QString& path, DiskCleanupCategoryID category) const;
    // The folder names from the granted folder down to `path`, when one of
    // the rule's folders holds it below a name the rule does not exclude.
    std::optional<QStringList> componentsInScope(const QString& path, const DiskCleanupRule& rule) const;

    const std::vector<DiskCleanupRule>& m_rules;
    QString m_rootDirectory;
    QSet<QString> m_protected;
    RecycleAction m_recycle;
};
