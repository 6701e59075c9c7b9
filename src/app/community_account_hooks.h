#pragma once

#include <chrono>

// What the application starts and stops of the shared community account:
// the account may earn points by heartbeat only while the application is in
// the foreground, and its session is restored from the keyring at launch.
class CommunityAccountHooks {
public:
    virtual ~CommunityAccountHooks() = default;

    virtual bool isForeground() const = 0;
    virtual void setForeground(bool foreground) = 0;
    // Starts the heartbeat when in the foreground, signed in and not beating.
    virtual void startHeartbeatIfNeeded() = 0;
    // Stops the heartbeat; with `notifyServer` a signed-in session also tells
    // the service. Does not wait for that request.
    virtual void stopHeartbeat(bool notifyServer) = 0;
    // Restores the session from the keyring; runs on its own.
    virtual void restore() = 0;
    // Runs the event loop until the stop requests sent so far have ended, at
    // most `bound`, so the end of the process does not cut them off. True
    // when none is left.
    virtual bool waitForStopRequests(std::chrono::milliseconds) { return true; }
};
