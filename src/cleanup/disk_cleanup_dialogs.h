#pragma once

#include <QString>

#include <optional>

// The folder panel that grants the home folder to the cleanup.
struct DiskCleanupFolderPanel {
    QString title;
    QString message;
    QString prompt;       // the confirm button
    QString startFolder;  // where the panel opens
};

// The alert that asks before the selected items go to the Trash.
struct DiskCleanupConfirmation {
    QString title;
    QString message;
    QString cancelButton;
    QString confirmButton;  // destructive
};

// The two modal questions the cleanup page asks. The page passes its own
// (real dialogs over the page) to each action that needs one; tests answer
// them without a modal loop.
class DiskCleanupDialogs {
public:
    virtual ~DiskCleanupDialogs() = default;

    // Runs the folder panel: directories only, one at a time, no new
    // folders. The chosen folder, or none when the user cancelled.
    virtual std::optional<QString> chooseFolder(const DiskCleanupFolderPanel& panel) = 0;

    // Shows the alert; true only when the user chose the confirm button.
    virtual bool confirm(const DiskCleanupConfirmation& alert) = 0;
};
