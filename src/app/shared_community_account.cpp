/*
 * Forwards every CommunityAccountHooks call unchanged to the account store it was built over,
 * holding only a reference to that store.
 */
#include "app/shared_community_account.h"

#include "community/service/community_account_store.h"

bool SharedCommunityAccount::isForeground() const {
    return m_store.isForeground();
}

void SharedCommunityAccount::setForeground(bool foreground) {
    m_store.setForeground(foreground);
}

void SharedCommunityAccount::startHeartbeatIfNeeded() {
    m_store.startHeartbeatIfNeeded();
}

void SharedCommunityAccount::stopHeartbeat(bool notifyServer) {
    m_store.stopHeartbeat(notifyServer);
}

void SharedCommunityAccount::restore() {
    m_store.restore();
}

bool SharedCommunityAccount::waitForStopRequests(std::chrono::milliseconds bound) {
    return m_store.waitForStopRequests(bound);
}

// A function-local static: it is built on the first call, over the store
// CommunityAccountStore::shared() returns then, and every later call gets the same object.
CommunityAccountHooks& sharedCommunityAccount() {
    static SharedCommunityAccount account(CommunityAccountStore::shared());
    return account;
}
