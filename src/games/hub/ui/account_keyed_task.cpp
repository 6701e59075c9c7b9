/*
 * Runs a page's work when the page is explicitly shown, and again when the signed-in account
 * changes while it shows. Each run records the account id in m_key; hiding clears it, and
 * accountChanged reruns only while a key exists and differs from the current account.
 */
#include "games/hub/ui/account_keyed_task.h"

#include "community/service/community_account_store.h"

#include <QEvent>
#include <QWidget>

namespace {

std::optional<QString> accountID(const CommunityAccountStore& account) {
    return account.account() ? std::optional<QString>(account.account()->id) : std::nullopt;
}

} // namespace

AccountKeyedTask::AccountKeyedTask(CommunityAccountStore& account, std::function<void()> run, QWidget* page)
    : QObject(page), m_account(account), m_run(std::move(run)) {
    page->installEventFilter(this);
    connect(&m_account, &CommunityAccountStore::accountChanged, this, &AccountKeyedTask::accountChanged);
}

bool AccountKeyedTask::eventFilter(QObject* watched, QEvent* event) {
    // The page's own showing and hiding count, not its window's being minimised.
    if (event->type() == QEvent::Show && !event->spontaneous()) run();
    if (event->type() == QEvent::Hide && !event->spontaneous()) m_key.reset();
    return QObject::eventFilter(watched, event);
}

void AccountKeyedTask::accountChanged() {
    // The outer optional means on screen; the inner one holds no account as its own value, so
    // signing in or out also differs from the key and reruns.
    if (m_key && *m_key != accountID(m_account)) run();
}

void AccountKeyedTask::run() {
    m_key = accountID(m_account);
    if (m_run) m_run();
}
