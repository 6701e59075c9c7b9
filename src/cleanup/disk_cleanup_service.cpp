#include "cleanup/disk_cleanup_service.h"

#include "platform/directory_fd.h"
#include "platform/directory_tree_size.h"
#include "platform/trash.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace {

using DirectoryFd::EntryType;
using DirectoryFd::OpenStatus;

QString withTrailingSlash(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString lastComponent(const QString& path) {
    return path.section(QLatin1Char('/'), -1);
}

// A listed entry of a rule folder, before its size is known.
struct ListedItem {
    qsizetype report;
    DiskCleanupCandidate candidate;
};

// The granted folder, opened once per scan or clean.
struct GrantedRoot {
    std::shared_ptr<const UniqueFd> fd;  // null when it could not be opened
    OpenStatus status = OpenStatus::failed;
    int error = 0;
    QString realPath;

    explicit GrantedRoot(const QString& path) {
        DirectoryFd::OpenedRoot root = DirectoryFd::openRoot(path);
        status = root.directory.status;
        error = root.directory.error;
        realPath = root.realPath;
        if (status == OpenStatus::opened) fd = std::make_shared<const UniqueFd>(std::move(root.directory.fd));
    }

    DirectoryFd::OpenedDirectory open(const QStringList& components) const {
        if (!fd) {
            DirectoryFd::OpenedDirectory failed;
            failed.status = status;
            failed.error = error;
            return failed;
        }
        return DirectoryFd::openBeneath(fd->get(), components);
    }
};

} // namespace

DiskCleanupService::DiskCleanupService(const QString& rootDirectory,
                                       QSet<QString> protectedApplicationBundleIdentifiers,
                                       RecycleAction recycleAction)
    : DiskCleanupService(rootDirectory, std::move(protectedApplicationBundleIdentifiers), std::move(recycleAction),
                         diskCleanupRules()) {}

DiskCleanupService::DiskCleanupService(const QString& rootDirectory,
                                       QSet<QString> protectedApplicationBundleIdentifiers,
                                       RecycleAction recycleAction, const std::vector<DiskCleanupRule>& rules)
    : m_rules(rules),
      m_rootDirectory(standardized(rootDirectory)),
      m_protected(std::move(protectedApplicationBundleIdentifiers)),
      m_recycle(recycleAction ? std::move(recycleAction) : RecycleAction(&Trash::moveItem)) {
    m_protected.remove(QString());
}

DiskCleanupScan DiskCleanupService::scan(std::stop_token stop) const {
    const GrantedRoot root(m_rootDirectory);
    QSet<QString> claimedPaths;
    QList<DiskCleanupCategoryReport> reports;
    std::vector<ListedItem> listed;
    std::vector<DirectoryTreeSize::Item> items;

    for (const DiskCleanupRule& rule : m_rules) {
        DiskCleanupCategoryReport report;
        report.id = rule.category;
        for (const QString& relativeRoot : rule.relativeRoots) {
            if (stop.stop_requested()) break;
            DirectoryFd::OpenedDirectory folder = root.open(relativeRoot.split(QLatin1Char('/')));
            if (folder.status == OpenStatus::missing) continue;
            // A folder that is, or is reached through, a link is not followed:
            // it exists but is not listed.
            std::vector<std::pair<std::string, EntryType>> entries;
            if (folder.status != OpenStatus::opened ||
                !DirectoryFd::forEachEntry(folder.fd.get(), [&](std::string_view name, EntryType type) {
                    entries.emplace_back(name, type);
                })) {
                ++report.inaccessiblePathCount;
                continue;
            }
            const auto folderFd = std::make_shared<const UniqueFd>(std::move(folder.fd));
            const QString folderPath = m_rootDirectory + QLatin1Char('/') + relativeRoot + QLatin1Char('/');
            for (auto& [bytes, type] : entries) {
                const QString name = QFile::decodeName(QByteArray::fromStdString(bytes));
                // A name that does not survive the round trip through text
                // could not be found again by the clean.
                if (QFile::encodeName(name).toStdString() != bytes) continue;
                if (rule.excludedChildNames.contains(name)) continue;
                if (stop.stop_requested()) break;
                if (isProtected(name, rule.category)) continue;
                const QString path = QDir::cleanPath(folderPath + name);
                if (claimedPaths.contains(path)) continue;
                claimedPaths.insert(path);
                if (type == EntryType::unknown)
                    type = DirectoryFd::entryTypeAt(folderFd->get(), name).value_or(EntryType::other);
                DiskCleanupCandidate candidate;
                candidate.url = QUrl::fromLocalFile(path);
                candidate.isSymbolicLink = type == EntryType::symbolicLink;
                listed.push_back({reports.size(), candidate});
                items.push_back({folderFd, std::move(bytes)});
            }
        }
        reports.append(report);
    }

    const std::vector<quint64> sizes = DirectoryTreeSize::measure(items, stop);
    for (size_t i = 0; i < listed.size(); ++i) {
        listed[i].candidate.bytes = sizes[i];
        DiskCleanupCategoryReport& report = reports[listed[i].report];
        report.bytes += sizes[i];
        report.candidates.append(listed[i].candidate);
    }
    for (DiskCleanupCategoryReport& report : reports) sortCandidates(report.candidates);

    DiskCleanupScan scan;
    scan.rootURL = QUrl::fromLocalFile(m_rootDirectory);
    scan.categories = reports;
    scan.scannedAt = QDateTime::currentDateTime();
    return scan;
}

DiskCleanupResult DiskCleanupService::clean(const DiskCleanupScan& scan,
                                            const QSet<DiskCleanupCategoryID>& selectedCategories) const {
    DiskCleanupResult result;
    if (standardized(scan.rootURL.toLocalFile()) != m_rootDirectory) {
        result.failures.append({scan.rootURL.toLocalFile(), QString::fromUtf8(kScanRootChangedMessage)});
        return result;
    }
    const GrantedRoot root(m_rootDirectory);
    const QString realRootPrefix = withTrailingSlash(root.realPath);
    const QString refused = QString::fromUtf8(kRefusedMessage);

    for (const DiskCleanupCategoryReport& report : scan.categories) {
        if (!selectedCategories.contains(report.id)) continue;
        const DiskCleanupRule* rule = diskCleanupRule(report.id, m_rules);
        for (const DiskCleanupCandidate& candidate : report.candidates) {
            const QString path = candidate.path();
            const QString item = standardized(path);
            std::optional<QStringList> components;
            if (item != m_rootDirectory && rule && !isProtected(item, report.id))
                components = componentsInScope(item, *rule);
            if (!components) {
                result.failures.append({path, refused});
                continue;
            }

            // Checked again right before the move, without following links:
            // every folder on the way must still be a real folder inside the
            // granted one, and the item must be what the scan saw.
            const QString name = components->takeLast();
            const DirectoryFd::OpenedDirectory parent = root.open(*components);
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
            if (!type) {
                if (error != ENOENT) result.failures.append({path, qt_error_string(error)});
                continue;
            }
            const QString realParent = DirectoryFd::realPath(parent.fd.get());
            if ((*type == EntryType::symbolicLink) != candidate.isSymbolicLink || root.realPath.isEmpty() ||
                realParent.isEmpty() || !withTrailingSlash(realParent).startsWith(realRootPrefix)) {
                result.failures.append({path, refused});
                continue;
            }
            if (const std::optional<QString> failure = m_recycle(withTrailingSlash(realParent) + name)) {
                result.failures.append({path, *failure});
                continue;
            }
            result.recycledBytes += candidate.bytes;
            ++result.recycledItemCount;
        }
    }
    return result;
}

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
                         if (a.bytes != b.bytes) return a.bytes > b.bytes;
                         return collator.compare(a.path(), b.path()) < 0;
                     });
}

bool DiskCleanupService::isProtected(const QString& path, DiskCleanupCategoryID category) const {
    if (category != DiskCleanupCategoryID::userCaches || m_protected.isEmpty()) return false;
    const QString name = lastComponent(path);
    return std::any_of(m_protected.cbegin(), m_protected.cend(), [&name](const QString& id) {
        return name == id || (name.startsWith(id) && name.size() > id.size() && name.at(id.size()) == QLatin1Char('.'));
    });
}

std::optional<QStringList> DiskCleanupService::componentsInScope(const QString& path,
                                                                 const DiskCleanupRule& rule) const {
    for (const QString& relativeRoot : rule.relativeRoots) {
        const QString rootPath = withTrailingSlash(QDir::cleanPath(m_rootDirectory + QLatin1Char('/') + relativeRoot));
        if (!path.startsWith(rootPath)) continue;
        const QStringList rest = path.mid(rootPath.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (rest.isEmpty() || rule.excludedChildNames.contains(rest.first())) continue;
        return relativeRoot.split(QLatin1Char('/')) + rest;
    }
    return std::nullopt;
}
