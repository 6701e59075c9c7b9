#pragma once

#include "app/community_account_hooks.h"

class CommunityAccountStore;

// The application's community account: the hooks served by an account store
// (the process-wide one in the application).
class SharedCommunityAccount final : public CommunityAccountHooks {
public:
    explicit SharedCommunityAccount(CommunityAccountStore& store) : m_store(store) {}

    bool isForeground() const override;
    void setForeground(bool foreground) override;
    void startHeartbeatIfNeeded() override;
    void stopHeartbeat(bool notifyServer) override;
    void restore() override;
    bool waitForStopRequests(std::chrono::milliseconds bound) override;

private:
    CommunityAccountStore& m_store;
};

// The hooks over CommunityAccountStore::shared(), made on first use.
CommunityAccountHooks& sharedCommunityAccount();
