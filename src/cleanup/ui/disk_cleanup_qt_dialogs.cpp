#include "cleanup/ui/disk_cleanup_qt_dialogs.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

std::optional<QString> DiskCleanupQtDialogs::chooseFolder(const DiskCleanupFolderPanel& panel) {
    QFileDialog dialog(m_parent, panel.title, panel.startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The desktop's own chooser may not show the message, so Qt's is used.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly);  // no new folders
    dialog.setLabelText(QFileDialog::Accept, panel.prompt);
    // Qt's chooser has no place for a message; it goes in a row of its own below.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* message = new QLabel(panel.message, &dialog);
        message->setWordWrap(true);
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return std::nullopt;
    return chosen.first();
}

bool DiskCleanupQtDialogs::confirm(const DiskCleanupConfirmation& alert) {
    QMessageBox box(QMessageBox::Warning, alert.title, alert.message, QMessageBox::NoButton, m_parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* cancel = box.addButton(alert.cancelButton, QMessageBox::RejectRole);
    QPushButton* confirm = box.addButton(alert.confirmButton, QMessageBox::DestructiveRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == confirm;
}
