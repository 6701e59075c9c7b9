/*
 * Builds the cleanup page's bilingual texts: category labels with risk tags, the confirmation
 * warning, scan totals and details, the linked-folder notice, the result banner, counts and
 * display paths. It also gives the disk ring's percent text and fill fraction. Without a scan, the
 * scan texts give placeholders instead of zeros.
 */
#include "cleanup/disk_cleanup_page_texts.h"

#include "cleanup/disk_cleanup_service.h"
#include "monitoring/value_texts.h"

#include <cmath>

DiskCleanupCategoryDisplay diskCleanupCategoryDisplay(DiskCleanupCategoryID category) {
    const QString lowRisk = QStringLiteral("低风险 / LOW RISK");
    switch (category) {
    case DiskCleanupCategoryID::userCaches:
        return {"shippingbox.fill", "应用缓存 / App Caches", "应用可重新生成的用户级缓存", lowRisk};
    case DiskCleanupCategoryID::logs:
        return {"doc.text.magnifyingglass", "日志与诊断 / Logs", "应用日志、崩溃与诊断记录", lowRisk};
    case DiskCleanupCategoryID::xcodeDerivedData:
        return {"hammer.fill", "Xcode 构建缓存 / Derived Data", "索引与本地编译中间产物", lowRisk};
    case DiskCleanupCategoryID::xcodeArchives:
        // Only the archives get the review tag and a fifth value of true; the other categories
        // leave it at its default.
        return {"archivebox.fill", "Xcode 归档 / Archives", "历史发布归档，删除前建议确认", "需确认 / REVIEW", true};
    case DiskCleanupCategoryID::simulatorCaches:
        return {"iphone.gen3", "模拟器缓存 / Simulators", "模拟器日志和可再生成缓存", lowRisk};
    case DiskCleanupCategoryID::packageManagerCaches:
        return {"terminal.fill", "开发工具缓存 / Dev Caches", "Homebrew、npm、SwiftPM、pip 等下载缓存", lowRisk};
    }
    // Reached only for a value outside the listed cases, giving a default-constructed display.
    return {};
}

QString diskCleanupConfirmationMessage(quint64 selectedBytes, bool archivesSelected) {
    QString message = QStringLiteral("约 ") + formatBytes(selectedBytes) +
                      QStringLiteral(" 的所选内容将移动到废纸篓，可在清空前恢复。");
    // The archive warning is added after a blank line, and only when archives are selected.
    if (archivesSelected)
        message += QStringLiteral("\n\n已选择 Xcode 归档；这些文件可能用于重新发布或崩溃符号化，请确认不再需要。");
    return message;
}

QString diskCleanupScanTotalText(const std::optional<DiskCleanupScan>& scan) {
    if (!scan) return QStringLiteral("尚未扫描 / Not scanned");
    quint64 total = 0;
    // Totals every category's bytes, selected or not, so this is what the scan found rather than
    // what a clean would move.
    for (const DiskCleanupCategoryReport& report : scan->categories) total += report.bytes;
    return formatBytes(total);
}

QString diskCleanupScanDetailText(const std::optional<DiskCleanupScan>& scan) {
    if (!scan) return QStringLiteral("扫描不会修改任何文件 / Read-only preview");
    qsizetype items = 0;
    qint64 inaccessible = 0;
    for (const DiskCleanupCategoryReport& report : scan->categories) {
        // Counts top-level candidates, not the files within them; the permission note is added
        // only when at least one location could not be read.
        items += report.candidates.size();
        inaccessible += report.inaccessiblePathCount;
    }
    QString text = QString::number(items) + QStringLiteral(" 个顶层项目 / top-level items");
    if (inaccessible >= 1) text += QStringLiteral(" · ") + QString::number(inaccessible) + QStringLiteral(" 个位置无权限");
    return text;
}

QString diskCleanupLinkedFoldersText(const std::optional<DiskCleanupScan>& scan) {
    // No scan, or no linked folders, gives empty text.
    if (!scan || scan->linkedFolders.isEmpty()) return {};
    QStringList folders;
    // Folders appear relative to home with a "~/" prefix; the Chinese part joins them with "、",
    // the English part with commas and a singular or plural verb, e.g. two folders read "~/a, ~/b
    // are symbolic links".
    for (const QString& folder : scan->linkedFolders) folders << QStringLiteral("~/") + folder;
    const bool one = folders.size() == 1;
    return QStringLiteral("未扫描 ") + folders.join(QStringLiteral("、")) +
           QStringLiteral("：符号链接可能指向主目录之外，不会跟随 / Not scanned: ") + folders.join(QStringLiteral(", ")) +
           (one ? QStringLiteral(" is a symbolic link") : QStringLiteral(" are symbolic links")) +
           QStringLiteral(" and may lead outside the home folder");
}

QString diskCleanupResultBannerText(const DiskCleanupResult& result) {
    QString text = QStringLiteral("已移动 ") + QString::number(result.recycledItemCount) + QStringLiteral(" 项（约 ") +
                   formatBytes(result.recycledBytes) + QStringLiteral("）到废纸篓");
    // Any failure replaces the completion suffix with the partial note and the failure count.
    if (result.failures.isEmpty())
        text += QStringLiteral(" / Cleanup complete");
    else
        text += QStringLiteral("；") + QString::number(result.failures.size()) + QStringLiteral(" 项失败 / partial");
    return text;
}

QString diskCleanupMoreItemsText(int hiddenCount) {
    const QString n = QString::number(hiddenCount);
    return QStringLiteral("另有 ") + n + QStringLiteral(" 项 / +") + n + QStringLiteral(" more");
}

QString diskCleanupItemCountText(int count) {
    return QString::number(count) + QStringLiteral(" 项 / items");
}

QString diskCleanupDisplayPath(const std::optional<QString>& rootFolder, const QString& candidatePath) {
    if (!rootFolder) return candidatePath;
    // The trailing slash keeps a sibling from matching: "/x/ab/c" does not start with root
    // "/x/a/", so it is not shown as inside it.
    QString root = DiskCleanupService::standardized(*rootFolder);
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    if (candidatePath.startsWith(root)) return QStringLiteral("~/") + candidatePath.mid(root.size());
    // Paths outside the root show only their last component.
    return candidatePath.section(QLatin1Char('/'), -1);
}

QString diskUsageRingPercentText(double usedPercent) {
    // Not a figure a disk reports; shown as a dash rather than a number.
    if (!std::isfinite(usedPercent)) return QStringLiteral("--%");
    return percentText(usedPercent);
}

double diskUsageRingFraction(double usedPercent) {
    // The percent is divided first and then clamped: 42 gives 0.42, 150 gives 1, and -5 or NaN
    // give 0.
    const double fraction = usedPercent / 100.0;
    if (!(fraction > 0)) return 0;  // NaN as well
    return std::min(fraction, 1.0);
}
