#include "cleanup/ui/disk_cleanup_qt_dialogs.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

// The dialogs are made on the heap and watched: should their parent page go
// away while they run, it takes them along, and the answer is "cancelled".

std::optional<QString> DiskCleanupQtDialogs::chooseFolder(const DiskCleanupFolderPanel& panel) {
    QPointer<QFileDialog> dialog = new QFileDialog(m_parent, panel.title, panel.startFolder);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own chooser, because it can show the message; read-only, so it
    // offers no new folder.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::ReadOnly);
    dialog->setLabelText(QFileDialog::Accept, panel.prompt);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        auto* message = new QLabel(panel.message, dialog);
        message->setWordWrap(true);
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    }
    const int outcome = dialog->exec();
    if (!dialog) return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    delete dialog;
    if (outcome != QDialog::Accepted || chosen.isEmpty() || chosen.first().isEmpty()) return std::nullopt;
    return chosen.first();
}

bool DiskCleanupQtDialogs::confirm(const DiskCleanupConfirmation& alert) {
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Warning, alert.title, alert.message,
                                                QMessageBox::NoButton, m_parent);
    box->setTextFormat(Qt::PlainText);
    QPushButton* cancel = box->addButton(alert.cancelButton, QMessageBox::RejectRole);
    QPushButton* confirm = box->addButton(alert.confirmButton, QMessageBox::DestructiveRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->exec();
    if (!box) return false;
    const bool confirmed = box->clickedButton() == confirm;
    delete box;
    return confirmed;
}
