#pragma once

#include "cleanup/disk_cleanup_dialogs.h"

#include <QPointer>
#include <QWidget>

// The page's questions as the desktop's modal dialogs over `parent`: a
// folder chooser and a warning box whose default is Cancel.
class DiskCleanupQtDialogs final : public DiskCleanupDialogs {
public:
    explicit DiskCleanupQtDialogs(QWidget* parent) : m_parent(parent) {}

    std::optional<QString> chooseFolder(const DiskCleanupFolderPanel& panel) override;
    bool confirm(const DiskCleanupConfirmation& alert) override;

private:
    QPointer<QWidget> m_parent;
};
