#pragma once

#include <QDialog>

class QPushButton;
class WrappingLabel;

// The alert that announces gifts received: the title, the lines of the
// notice and an OK button. The lines name other users as they chose to be
// named, so they are shown as plain text and broken anywhere they must be:
// a name with no spaces, however long, never widens the alert.
class CommunityGiftNoticeAlert final : public QDialog {
    Q_OBJECT
public:
    explicit CommunityGiftNoticeAlert(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QPushButton* okButton() const { return m_ok; }

private:
    WrappingLabel* m_message;
    QPushButton* m_ok;
};
