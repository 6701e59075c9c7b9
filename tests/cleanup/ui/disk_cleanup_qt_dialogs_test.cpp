/*
 * Drives the real Qt confirmation and folder dialogs. whenModal schedules an action, then the test
 * makes the blocking call and checks its return value. whenModal must come first, because confirm
 * and chooseFolder do not return until the dialog closes; its timer fires from inside the dialog's
 * own event loop and acts on whatever modal widget is active.
 */
#include "cleanup/ui/disk_cleanup_qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Acts on the modal dialog once it is up, from inside its event loop.
void whenModal(std::function<void(QWidget*)> act) {
    // The timer has no parent and deletes itself after acting; until a modal widget is active, it
    // keeps polling every 10 ms.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            // It is stopped before act runs, so the action fires only once, even though act closes
            // the dialog and events keep flowing.
            poll->deleteLater();
            act(modal);
        }
    });
    poll->start();
}

QPushButton* buttonLabelled(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text) return button;
    // Only an exact text match counts; with no match the result is nullptr.
    return nullptr;
}

const DiskCleanupConfirmation kAlert{"确认移至废纸篓 / Confirm Cleanup", "约 5 B …", "取消 / Cancel",
                                     "移动所选项目 / Move Selected"};

TEST(DiskCleanupQtDialogs, ConfirmationIsTrueOnlyForTheConfirmButton) {
    QWidget page;
    DiskCleanupQtDialogs dialogs(&page);
    // Each pass schedules its own action, because the previous timer is gone after it acted.
    for (const bool agree : {true, false}) {
        QString shownTitle;
        whenModal([&](QWidget* modal) {
            shownTitle = modal->windowTitle();
            buttonLabelled(modal, agree ? kAlert.confirmButton : kAlert.cancelButton)->click();
        });
        EXPECT_EQ(dialogs.confirm(kAlert), agree);
        EXPECT_EQ(shownTitle, kAlert.title);
    }
    // Escape means Cancel.
    whenModal([](QWidget* modal) { static_cast<QMessageBox*>(modal)->reject(); });
    EXPECT_FALSE(dialogs.confirm(kAlert));
}

TEST(DiskCleanupQtDialogs, FolderPanelGivesTheChosenFolderOrNone) {
    QTemporaryDir dir;
    QWidget page;
    DiskCleanupQtDialogs dialogs(&page);
    const DiskCleanupFolderPanel panel{"选择用户主目录 / Choose Home Folder", "请选择…", "授权 / Allow", dir.path()};

    bool messageShown = false;
    whenModal([&](QWidget* modal) {
        auto* chooser = static_cast<QFileDialog*>(modal);
        for (QLabel* label : chooser->findChildren<QLabel*>()) messageShown |= label->text() == panel.message;
        EXPECT_EQ(chooser->windowTitle(), panel.title);
        EXPECT_EQ(chooser->labelText(QFileDialog::Accept), panel.prompt);
        // The chosen folder is the temporary directory itself, so the return value can be compared
        // with dir.path().
        chooser->selectFile(dir.path());
        static_cast<QDialog*>(chooser)->accept();  // as the Allow button does
    });
    EXPECT_EQ(dialogs.chooseFolder(panel), dir.path());
    EXPECT_TRUE(messageShown);

    whenModal([](QWidget* modal) { static_cast<QFileDialog*>(modal)->reject(); });
    // Rejecting the panel gives no folder, not an empty path.
    EXPECT_EQ(dialogs.chooseFolder(panel), std::nullopt);
}

} // namespace
