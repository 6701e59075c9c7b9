/*
 * Scans the granted home folder for cleanup items, category by category, and moves the chosen ones
 * to the trash, reaching every folder through descriptors opened beneath the granted folder rather
 * than through plain paths. A scan opens the root once as a GrantedRoot, lists each rule folder
 * through a Listing that claims every path only once, measures all listed entries in one pass
 * while the running applications are read on another thread, then drops the entries in use and
 * sorts each report. A clean opens the root again, requires the device and inode the scan
 * recorded, and checks each candidate again against its rule and the running applications right
 * before moving it.
 */
#include "cleanup/disk_cleanup_service.h"

#include "cleanup/disk_cleanup_protection.h"
#include "platform/directory_fd.h"
#include "platform/directory_tree_size.h"
#include "platform/trash.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <future>
#include <memory>
#include <system_error>
#include <vector>

namespace {

using DirectoryFd::EntryType;
using DirectoryFd::OpenStatus;
using NativeNames = QList<QByteArray>;

// Lets a prefix test stop at a name boundary: "/home/u/" is no prefix of "/home/user/x", while
// "/home/u" would be.
QString withTrailingSlash(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// "a/b/c" gives "c"; a path without "/" comes back whole.
QString lastComponent(const QString& path) {
    return path.section(QLatin1Char('/'), -1);
}

// "Library/Logs" gives ["Library", "Logs"]. The early return matters: splitting "" would give one
// empty name, while an empty list stands for the granted folder itself.
NativeNames nativeComponents(const QString& relativePath) {
    NativeNames names;
    if (relativePath.isEmpty()) return names;
    for (const QString& name : relativePath.split(QLatin1Char('/'))) names.append(QFile::encodeName(name));
    return names;
}

// Text form of native names, used for display paths and the linked-folder notes.
QString decodedPath(const NativeNames& names) {
    QStringList parts;
    for (const QByteArray& name : names) parts.append(QFile::decodeName(name));
    return parts.join(QLatin1Char('/'));
}

// True when the bytes survive a decode and re-encode unchanged. When they do not, the QString path
// would name another file, so the candidate keeps its bytes in nativePath.
bool isFaithfulName(const QByteArray& name) {
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

// A listed entry of a rule folder, before its size is known.
struct ListedItem {
    // Index of the report in the scan's list: reports.size() at the time of listing, which is
    // where that report is then appended.
    qsizetype report;
    DiskCleanupCandidate candidate;
    // The granted folder's real path with the native names appended, passed to the in-use test.
    QByteArray realPath;  // for the in-use test
};

// The granted folder, opened once per scan or clean.
struct GrantedRoot {
    std::shared_ptr<const UniqueFd> fd;  // null when it could not be opened
    OpenStatus status = OpenStatus::failed;
    // Kept from the failed open, so that open() can report the same status and error for every
    // folder asked of it later.
    int error = 0;
    QByteArray nativeRealPath;
    std::optional<DiskCleanupRootIdentity> identity;

    // On success the device and inode come from fstat (the identity stays empty if fstat fails),
    // and the descriptor moves into a shared holder.
    explicit GrantedRoot(const QString& path) {
        DirectoryFd::OpenedRoot root = DirectoryFd::openRoot(path);
        status = root.directory.status;
        error = root.directory.error;
        if (status != OpenStatus::opened) return;
        struct stat st {};
        if (::fstat(root.directory.fd.get(), &st) == 0) identity = DiskCleanupRootIdentity{quint64(st.st_dev), st.st_ino};
        nativeRealPath = DirectoryFd::nativeRealPath(root.directory.fd.get());
        fd = std::make_shared<const UniqueFd>(std::move(root.directory.fd));
    }

    // When the root could not be opened, each request fails with the root's own status. A missing
    // root therefore makes every rule folder missing and silently empty, and any other failure
    // counts each rule folder as inaccessible.
    DirectoryFd::OpenedDirectory open(const NativeNames& components) const {
        if (!fd) {
            DirectoryFd::OpenedDirectory failed;
            failed.status = status;
            failed.error = error;
            return failed;
        }
        return DirectoryFd::openBeneathBytes(fd->get(), components);
    }
};

// One scan's listing: the rule folders' entries, claimed once each.
class Listing {
public:
    // Keeps references to `root` and `rootDirectory`, so both must outlive the Listing; in scan
    // they are a local and a member of the service.
    Listing(const GrantedRoot& root, const QString& rootDirectory, std::stop_token stop)
        : m_root(root), m_rootDirectory(rootDirectory), m_realRoot(root.nativeRealPath), m_stop(stop) {}

    // Lists the folder `components` of `relativeRoot` for the rule's report
    // at `report`.
    void listFolder(const DiskCleanupRule& rule, const QString& relativeRoot, const NativeNames& components,
                    DiskCleanupCategoryReport& report, qsizetype reportIndex) {
        std::optional<std::pair<std::shared_ptr<const UniqueFd>, std::vector<std::pair<std::string, EntryType>>>> folder =
            openAndList(components, report);
        if (!folder) return;
        const auto& [folderFd, entries] = *folder;
        // The folder's display path; with no components it is the granted folder itself.
        const QString folderPath = components.isEmpty() ? m_rootDirectory
                                                         : m_rootDirectory + QLatin1Char('/') + decodedPath(components);
        const bool faithfulFolder = std::all_of(components.begin(), components.end(), isFaithfulName);
        QByteArray realFolder = m_realRoot;
        for (const QByteArray& name : components) realFolder += '/' + name;

        for (auto [bytes, type] : entries) {
            const QByteArray nativeName = QByteArray::fromStdString(bytes);
            const QString name = QFile::decodeName(nativeName);
            // Names the rule refuses are neither claimed nor measured, so they stay open to later
            // rules and roots.
            if (!rule.admits(relativeRoot, name)) continue;
            // A stop keeps the entries already listed; the sizes and reports are still built from
            // them.
            if (m_stop.stop_requested()) break;
            const QString path = QDir::cleanPath(folderPath + QLatin1Char('/') + name);
            // Claimed by cleaned path: an entry reachable from two roots is offered only under the
            // first rule and root that reach it.
            if (m_claimed.contains(path)) continue;
            m_claimed.insert(path);
            // A type the listing left unknown is looked up; if the lookup fails the entry counts
            // as other, so it is still offered.
            if (type == EntryType::unknown)
                type = DirectoryFd::entryTypeAt(folderFd->get(), nativeName).value_or(EntryType::other);
            // A link frees nothing, and it is often the user's own doing
            // (".xsession-errors" linked to /dev/null to silence it).
            if (type == EntryType::symbolicLink) continue;
            DiskCleanupCandidate candidate;
            candidate.url = QUrl::fromLocalFile(path);
            // The native bytes are kept only when some name would not round-trip; otherwise
            // nativePath stays empty and the url is exact.
            if (!faithfulFolder || !isFaithfulName(nativeName)) {
                candidate.nativePath = QFile::encodeName(m_rootDirectory);
                for (const QByteArray& component : components) candidate.nativePath += '/' + component;
                candidate.nativePath += '/' + nativeName;
            }
            // `listed` and `items` grow together, so index i names the same entry in both. scan
            // relies on this pairing and on the sizes coming back in the same order. Each item
            // holds its folder's descriptor, which keeps the folder open until it is measured and
            // tested for use.
            listed.push_back({reportIndex, candidate, realFolder + '/' + nativeName});
            items.push_back({folderFd, std::move(bytes)});
        }
    }

    // Lists each real sub-folder of `components` as a folder of `pattern`.
    void listSubfolders(const DiskCleanupRule& rule, const QString& pattern, const NativeNames& components,
                        DiskCleanupCategoryReport& report, qsizetype reportIndex) {
        const auto folder = openAndList(components, report);
        if (!folder) return;
        const QString folderPath = m_rootDirectory + QLatin1Char('/') + decodedPath(components);
        for (const auto& [bytes, listedType] : folder->second) {
            if (m_stop.stop_requested()) return;
            const QByteArray name = QByteArray::fromStdString(bytes);
            // Hidden folders are no application's logs; an item already
            // offered whole is not listed again inside.
            if (name.startsWith('.') || m_claimed.contains(folderPath + QLatin1Char('/') + QFile::decodeName(name)))
                continue;
            EntryType type = listedType;
            if (type == EntryType::unknown)
                type = DirectoryFd::entryTypeAt(folder->first->get(), name).value_or(EntryType::other);
            // Only real directories are descended into; links, files and entries of unknown type
            // are passed over.
            if (type != EntryType::directory) continue;
            listFolder(rule, pattern, components + NativeNames{name}, report, reportIndex);
        }
    }

    std::vector<ListedItem> listed;
    std::vector<DirectoryTreeSize::Item> items;
    // Relative, decoded paths, each listed once.
    QStringList linkedFolders;

private:
    std::optional<std::pair<std::shared_ptr<const UniqueFd>, std::vector<std::pair<std::string, EntryType>>>>
    openAndList(const NativeNames& components, DiskCleanupCategoryReport& report) {
        DirectoryFd::OpenedDirectory folder = m_root.open(components);
        // A rule folder that does not exist is no failure and adds nothing.
        if (folder.status == OpenStatus::missing) return std::nullopt;
        if (folder.status == OpenStatus::symbolicLink) {
            // A link may lead anywhere, so it is not followed; the page says so.
            const QString link = decodedPath(components.mid(0, folder.openedNames + 1));
            if (!linkedFolders.contains(link)) linkedFolders.append(link);
            return std::nullopt;
        }
        std::vector<std::pair<std::string, EntryType>> entries;
        // Any other status, or a listing that fails part way, counts the folder as inaccessible,
        // and the entries collected so far are dropped.
        if (folder.status != OpenStatus::opened ||
            !DirectoryFd::forEachEntry(folder.fd.get(), [&](std::string_view name, EntryType type) {
                entries.emplace_back(name, type);
            })) {
            ++report.inaccessiblePathCount;
            return std::nullopt;
        }
        // Shared, so every item listed from this folder holds the same descriptor.
        return std::make_pair(std::make_shared<const UniqueFd>(std::move(folder.fd)), std::move(entries));
    }

    const GrantedRoot& m_root;
    const QString& m_rootDirectory;
    const QByteArray m_realRoot;
    std::stop_token m_stop;
    QSet<QString> m_claimed;
};

} // namespace

// The root is standardized once, and clean compares scanned paths against that form. An empty
// recycle action falls back to Trash::moveEntry.
DiskCleanupService::DiskCleanupService(const QString& rootDirectory, RunningApplicationsReader running,
                                       RecycleAction recycleAction, const std::vector<DiskCleanupRule>& rules)
    : m_rules(rules),
      m_rootDirectory(standardized(rootDirectory)),
      m_running(std::move(running)),
      m_recycle(recycleAction ? std::move(recycleAction) : RecycleAction(&Trash::moveEntry)) {}

DiskCleanupService::RunningApplicationsReader DiskCleanupService::liveRunningApplications() {
    return [](const QByteArray& within) { return RunningApplications::snapshot(within); };
}

// Ignores the folder it is given and returns only `identifiers`; the other parts of the snapshot
// are left empty.
DiskCleanupService::RunningApplicationsReader DiskCleanupService::runningApplications(QSet<QString> identifiers) {
    return [identifiers = std::move(identifiers)](const QByteArray&) {
        return RunningApplications::Snapshot{identifiers, {}, {}};
    };
}

// Without a reader the snapshot is empty. The empty identifier is removed because it would claim
// every hidden name: any name starts with "", and its character at index 0 would be the ".".
RunningApplications::Snapshot DiskCleanupService::readRunning(const QByteArray& within) const {
    RunningApplications::Snapshot snapshot = m_running ? m_running(within) : RunningApplications::Snapshot{};
    snapshot.identifiers.remove(QString());
    return snapshot;
}

DiskCleanupScan DiskCleanupService::scan(std::stop_token stop) const {
    const GrantedRoot root(m_rootDirectory);
    // The processes are read while the folders are listed and measured.
    std::future<RunningApplications::Snapshot> running;
    const QByteArray within = root.nativeRealPath;
    try {
        // std::async throws std::system_error when it cannot start a thread; the deferred task
        // then runs inside running.get(), after the measuring.
        running = std::async(std::launch::async, [this, within] { return readRunning(within); });
    } catch (const std::system_error&) {
        running = std::async(std::launch::deferred, [this, within] { return readRunning(within); });
    }

    Listing listing(root, m_rootDirectory, stop);
    QList<DiskCleanupCategoryReport> reports;
    // One report per rule, in rule order, empty ones included.
    for (const DiskCleanupRule& rule : m_rules) {
        DiskCleanupCategoryReport report;
        report.id = rule.category;
        for (const QString& relativeRoot : rule.relativeRoots) {
            // A stop skips the remaining roots, but the report is still appended, so the scan
            // keeps one report per rule.
            if (stop.stop_requested()) break;
            if (relativeRoot.endsWith(QLatin1String("/*")))
                listing.listSubfolders(rule, relativeRoot, nativeComponents(relativeRoot.chopped(2)), report,
                                       reports.size());
            else
                listing.listFolder(rule, relativeRoot, nativeComponents(relativeRoot), report, reports.size());
        }
        reports.append(report);
    }

    // One call measures every listed entry; the sizes are index-aligned with `listed`.
    const std::vector<quint64> sizes = DirectoryTreeSize::measure(listing.items, stop);
    const RunningApplications::Snapshot inUse = running.get();
    for (size_t i = 0; i < listing.listed.size(); ++i) {
        ListedItem& item = listing.listed[i];
        DiskCleanupCategoryReport& report = reports[item.report];
        // A user cache whose name belongs to a running application is left out of the report
        // entirely, not shown as refused.
        if (report.id == DiskCleanupCategoryID::userCaches &&
            isDiskCleanupCacheOfRunningApplication(lastComponent(item.candidate.path()), inUse.identifiers))
            continue;
        const DirectoryTreeSize::Item& entry = listing.items[i];
        if (inUse.isInUse(entry.parent->get(), QByteArray::fromStdString(entry.name), item.realPath)) continue;
        // Bytes are added only for kept items, so a report's total is the sum of its candidates.
        item.candidate.bytes = sizes[i];
        report.bytes += sizes[i];
        report.candidates.append(item.candidate);
    }
    for (DiskCleanupCategoryReport& report : reports) sortCandidates(report.candidates);

    DiskCleanupScan scan;
    scan.rootURL = QUrl::fromLocalFile(m_rootDirectory);
    scan.categories = reports;
    scan.scannedAt = QDateTime::currentDateTime();
    // Empty when the root could not be opened; a clean of such a scan moves nothing.
    scan.rootIdentity = root.identity;
    scan.linkedFolders = listing.linkedFolders;
    return scan;
}

DiskCleanupResult DiskCleanupService::clean(const DiskCleanupScan& scan,
                                            const QSet<DiskCleanupCategoryID>& selectedCategories) const {
    DiskCleanupResult result;
    // A scan of another folder yields one failure and moves nothing.
    if (standardized(scan.rootURL.toLocalFile()) != m_rootDirectory) {
        result.failures.append({scan.rootURL.toLocalFile(), QString::fromUtf8(kScanRootChangedMessage)});
        return result;
    }
    bool anySelected = false;
    for (const DiskCleanupCategoryReport& report : scan.categories)
        anySelected = anySelected || (selectedCategories.contains(report.id) && !report.candidates.isEmpty());
    // With no selected category holding candidates, the result is empty and the root is not even
    // opened.
    if (!anySelected) return result;

    // The folder opened now must be the folder that was scanned.
    const GrantedRoot root(m_rootDirectory);
    if (!root.fd) {
        result.failures.append({m_rootDirectory, qt_error_string(root.error)});
        return result;
    }
    // A missing identity on either side counts as a replaced root, like a mismatch.
    if (!scan.rootIdentity || !root.identity || *scan.rootIdentity != *root.identity) {
        result.failures.append({m_rootDirectory, QString::fromUtf8(kRootReplacedMessage)});
        return result;
    }
    // The trailing "/" keeps "/home/u2" from passing as inside "/home/u".
    const QByteArray realRootPrefix = root.nativeRealPath.endsWith('/') ? root.nativeRealPath : root.nativeRealPath + '/';
    const QByteArray nativeRoot = QFile::encodeName(m_rootDirectory);
    // Read afresh rather than taken from the scan, so applications started since then are
    // honoured.
    const RunningApplications::Snapshot running = readRunning(root.nativeRealPath);
    const QString refused = QString::fromUtf8(kRefusedMessage);

    for (const DiskCleanupCategoryReport& report : scan.categories) {
        if (!selectedCategories.contains(report.id)) continue;
        // Null when no rule has this category; every candidate is then refused.
        const DiskCleanupRule* rule = diskCleanupRule(report.id, m_rules);
        for (const DiskCleanupCandidate& candidate : report.candidates) {
            const QString path = candidate.path();
            const QString item = standardized(path);
            std::optional<QStringList> components;
            const bool ownedByRunningApplication =
                report.id == DiskCleanupCategoryID::userCaches &&
                isDiskCleanupCacheOfRunningApplication(lastComponent(item), running.identifiers);
            // The granted folder itself is never moved, and neither is a cache of a running
            // application.
            if (item != m_rootDirectory && rule && !ownedByRunningApplication)
                components = componentsInScope(item, *rule);
            if (!components) {
                result.failures.append({path, refused});
                continue;
            }
            // Names as the file system spells them, when the scan kept them.
            NativeNames names;
            // The scan's native names are used only when they decode to the same path and lie
            // below the root: "/home/u/.cache/x" plus an undecodable byte gives [".cache", that
            // name].
            if (!candidate.nativePath.isEmpty() && QFile::decodeName(candidate.nativePath) == item &&
                candidate.nativePath.startsWith(nativeRoot + '/'))
                names = candidate.nativePath.mid(nativeRoot.size() + 1).split('/');
            // A count that differs from the checked components falls back to encoding the
            // components.
            if (names.size() != components->size()) {
                names.clear();
                for (const QString& name : *components) names.append(QFile::encodeName(name));
            }

            // Checked again right before the move, without following links:
            // every folder on the way must still be a real folder inside the
            // granted one, and the item must be what the scan saw.
            const QByteArray name = names.takeLast();
            const DirectoryFd::OpenedDirectory parent = root.open(names);
            // A parent that no longer exists means the item is already gone: it is skipped,
            // neither failed nor counted.
            if (parent.status == OpenStatus::missing) continue;
            if (parent.status == OpenStatus::symbolicLink || parent.status == OpenStatus::notDirectory) {
                result.failures.append({path, refused});
                continue;
            }
            if (parent.status != OpenStatus::opened) {
                result.failures.append({path, qt_error_string(parent.error)});
                continue;
            }
            int error = 0;
            const std::optional<EntryType> type = DirectoryFd::entryTypeAt(parent.fd.get(), name, &error);
            // ENOENT likewise means the item is gone; any other error is reported.
            if (!type) {
                if (error != ENOENT) result.failures.append({path, qt_error_string(error)});
                continue;
            }
            const QByteArray realParent = DirectoryFd::nativeRealPath(parent.fd.get());
            // Refused when the item is a link, when the parent's real path is unknown or falls
            // outside the granted folder, or when the item is in use.
            if (*type == EntryType::symbolicLink || realParent.isEmpty() ||
                !(realParent + '/').startsWith(realRootPrefix) ||
                running.isInUse(parent.fd.get(), name, realParent + '/' + name)) {
                result.failures.append({path, refused});
                continue;
            }
            // Called with each path just before its move is attempted.
            if (m_beforeMove) m_beforeMove(path);
            // The action returns a message on failure and nothing on success.
            if (const std::optional<QString> failure = m_recycle(parent.fd.get(), name)) {
                result.failures.append({path, *failure});
                continue;
            }
            // Counts the bytes the scan measured; nothing is measured again.
            result.recycledBytes += candidate.bytes;
            ++result.recycledItemCount;
        }
    }
    return result;
}

// An empty path stays empty instead of being resolved. Others are made absolute against the
// current directory, with "." and ".." collapsed and any trailing "/" dropped.
QString DiskCleanupService::standardized(const QString& path) {
    if (path.isEmpty()) return {};
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void DiskCleanupService::sortCandidates(QList<DiskCleanupCandidate>& candidates) {
    // The "C" locale of a bare environment makes QCollator compare code
    // points; names then sort as in an English-language file manager.
    QLocale locale;
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&collator](const DiskCleanupCandidate& a, const DiskCleanupCandidate& b) {
                         // Larger first; equal sizes fall back to the paths, case-insensitive and
                         // in numeric mode, so "log2" comes before "log10".
                         if (a.bytes != b.bytes) return a.bytes > b.bytes;
                         return collator.compare(a.path(), b.path()) < 0;
                     });
}

// Returns every name below the granted folder when the path lies under one of the rule's roots and
// the rule admits its child there; otherwise nothing.
std::optional<QStringList> DiskCleanupService::componentsInScope(const QString& path,
                                                                 const DiskCleanupRule& rule) const {
    const QString home = withTrailingSlash(m_rootDirectory);
    if (!path.startsWith(home)) return std::nullopt;
    const QStringList below = path.mid(home.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& relativeRoot : rule.relativeRoots) {
        const QStringList pattern = relativeRoot.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // At least one name must lie below the rule folder; an empty pattern, from root "",
        // matches any path below the granted folder.
        if (below.size() <= pattern.size()) continue;
        bool matches = true;
        for (qsizetype i = 0; i < pattern.size() && matches; ++i) {
            // "*" matches any name not beginning with "."; links are caught later, when the
            // folders are opened.
            matches = pattern[i] == QLatin1String("*") ? !below[i].startsWith(QLatin1Char('.')) : pattern[i] == below[i];
        }
        // Root ".cache/uv" and "/home/u/.cache/uv/archive-v0" give below [".cache", "uv",
        // "archive-v0"], and admits(".cache/uv", "archive-v0") decides.
        if (matches && rule.admits(relativeRoot, below[pattern.size()])) return below;
    }
    return std::nullopt;
}
