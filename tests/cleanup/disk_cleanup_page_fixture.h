#pragma once

// Stand-ins for what the cleanup page's controller starts and asks, shared
// by the controller tests and the page's view tests.

#include "cleanup/disk_cleanup_controller.h"
#include "cleanup/disk_cleanup_dialogs.h"
#include "support/eventually.h"

#include <QCoreApplication>
#include <QList>
#include <QPromise>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Scans and cleans that finish when the test says so, and a count of the
// disk re-reads.
struct PendingWork {
    struct Clean {
        QString root;
        DiskCleanupScan scan;
        QSet<DiskCleanupCategoryID> selection;
        std::shared_ptr<QPromise<DiskCleanupResult>> promise;
    };

    QStringList scanRoots;
    QList<std::shared_ptr<QPromise<DiskCleanupScan>>> scans;
    QList<Clean> cleans;
    int rereads = 0;

    DiskCleanupWork work() {
        return {[this](const QString& root) {
                    auto promise = std::make_shared<QPromise<DiskCleanupScan>>();
                    promise->start();
                    scanRoots << root;
                    scans << promise;
                    return promise->future();
                },
                [this](const QString& root, const DiskCleanupScan& scan, const QSet<DiskCleanupCategoryID>& selection) {
                    auto promise = std::make_shared<QPromise<DiskCleanupResult>>();
                    promise->start();
                    cleans << Clean{root, scan, selection, promise};
                    return promise->future();
                },
                [this] { ++rereads; }};
    }

    void finishScan(int index, const DiskCleanupScan& result) {
        scans[index]->addResult(result);
        scans[index]->finish();
    }
    void finishClean(int index, const DiskCleanupResult& result) {
        cleans[index].promise->addResult(result);
        cleans[index].promise->finish();
    }
};

// Answers the page's dialogs as the test set them, and keeps what was asked.
struct ScriptedDialogs final : DiskCleanupDialogs {
    std::optional<QString> folder;
    bool confirmAnswer = false;
    std::function<void()> whileAsking;  // runs while a dialog is "open"
    QList<DiskCleanupFolderPanel> panels;
    QList<DiskCleanupConfirmation> alerts;

    std::optional<QString> chooseFolder(const DiskCleanupFolderPanel& panel) override {
        panels << panel;
        if (whileAsking) whileAsking();
        return folder;
    }
    bool confirm(const DiskCleanupConfirmation& alert) override {
        alerts << alert;
        if (whileAsking) whileAsking();
        return confirmAnswer;
    }
};

// A scan of `root` whose categories hold candidates of the given sizes
// (named item0, item1, … in their category's folder); the others are empty.
inline DiskCleanupScan makeScan(const QString& root,
                                const std::map<DiskCleanupCategoryID, std::vector<quint64>>& sizes = {},
                                int inaccessibleInFirst = 0) {
    DiskCleanupScan scan;
    scan.rootURL = QUrl::fromLocalFile(root);
    scan.scannedAt = QDateTime(QDate(2024, 5, 6), QTime(14, 30, 5));
    for (DiskCleanupCategoryID category : kAllDiskCleanupCategories) {
        DiskCleanupCategoryReport report;
        report.id = category;
        const auto found = sizes.find(category);
        if (found != sizes.end()) {
            for (size_t i = 0; i < found->second.size(); ++i) {
                const QString path = root + "/.cache/" + rawValue(category) + "/item" + QString::number(i);
                report.candidates.append({QUrl::fromLocalFile(path), found->second[i]});
                report.bytes += found->second[i];
            }
        }
        scan.categories.append(report);
    }
    scan.categories.first().inaccessiblePathCount = inaccessibleInFirst;
    return scan;
}

// Lets posted events (such as a finished future's notice) arrive.
inline void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}
