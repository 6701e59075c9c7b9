#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>

class QSystemTrayIcon;

// The application's item in the desktop's tray. A tray shows a square icon
// and a tool tip, not text, so the button title is kept only for callers to
// read back. Without a tray the item has no button: nothing shows and no
// click ever arrives, until a tray that starts later gives it one.
class StatusItem final : public QObject {
    Q_OBJECT
public:
    StatusItem(bool withButton, QObject* parent = nullptr);
    ~StatusItem() override;

    bool hasButton() const { return m_tray != nullptr; }
    // Gives the item its button in the tray, showing what was set so far.
    void attachButton();

    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& text);
    QString buttonTitle() const { return m_buttonTitle; }
    void setButtonTitle(const QString& title) { m_buttonTitle = title; }
    void setIcon(const QIcon& icon);
    QIcon icon() const { return m_icon; }

    // Where the icon is on the screen; empty when the tray does not say.
    QRect geometry() const;

signals:
    // A click on the icon.
    void clicked();

private:
    QSystemTrayIcon* m_tray = nullptr;
    QString m_toolTip;
    QString m_buttonTitle;
    QIcon m_icon;
};
