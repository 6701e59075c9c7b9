#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class CommunityAccountStore;
class QWidget;

// The work a page does when it comes on screen, and again whenever the
// signed-in account changes while it is on screen (to or from no account
// included). Off screen it does nothing, so showing the page again runs it
// anew.
class AccountKeyedTask final : public QObject {
    Q_OBJECT
public:
    AccountKeyedTask(CommunityAccountStore& account, std::function<void()> run, QWidget* page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void accountChanged();
    void run();

    CommunityAccountStore& m_account;
    std::function<void()> m_run;
    // The account the work last ran for, while the page is on screen.
    std::optional<std::optional<QString>> m_key;
};
