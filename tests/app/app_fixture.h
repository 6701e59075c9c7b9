#pragma once

#include "app/app_delegate.h"
#include "app/community_account_hooks.h"
#include "monitoring/app_state.h"
#include "monitoring/disk_history_stores.h"
#include "monitoring/serial_work_queue.h"
#include "monitoring/system_monitoring.h"
#include "platform/user_defaults.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A machine with fixed figures and a quota reader that returns what the test sets.
class FixedMonitor final : public SystemMonitoring {
public:
    SystemSnapshot sample;
    SystemSnapshot snapshot() override {
        SystemSnapshot s = sample;
        s.timestamp = QDateTime::currentDateTimeUtc();
        return s;
    }
    DiskCapacity diskCapacity() override { return sample.diskCapacity; }
};

class NoHistory final : public DiskGrowthStoring, public DiskIOHistoryStoring {
public:
    bool record(const DiskSnapshot&, QString*) override { return true; }
    bool record(const DiskIOTotalSnapshot&, QString*) override { return true; }
};

class SetQuota final : public CodexQuotaReading {
public:
    CodexQuotaSnapshot quota = CodexQuotaSnapshot::placeholder();
    CodexQuotaSnapshot read() override { return quota; }
};

// Runs each job at once on the caller's thread.
class InlineQueue final : public WorkQueue {
public:
    void submit(std::function<void()> job) override { job(); }
};

// Records every call the delegate makes on the community account; `onCall`
// lets a test look at the delegate at that moment.
class RecordingCommunityAccount final : public CommunityAccountHooks {
public:
    QStringList calls;
    std::function<void(const QString&)> onCall;

    bool isForeground() const override { return m_foreground; }
    void setForeground(bool foreground) override {
        m_foreground = foreground;
        note(foreground ? "foreground" : "background");
    }
    void startHeartbeatIfNeeded() override { note("startHeartbeatIfNeeded"); }
    void stopHeartbeat(bool notifyServer) override { note(notifyServer ? "stopHeartbeat(notify)" : "stopHeartbeat"); }
    void restore() override { note("restore"); }

private:
    void note(const QString& call) {
        calls << call;
        if (onCall) onCall(call);
    }
    bool m_foreground = false;
};

// A delegate over fakes: a settings file in a temporary folder, a fixed
// machine, a quota the test sets, and a recording community account.
struct DelegateFixture {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    std::shared_ptr<FixedMonitor> monitor = std::make_shared<FixedMonitor>();
    std::shared_ptr<SetQuota> reader = std::make_shared<SetQuota>();
    RecordingCommunityAccount account;
    // Another community account for the delegate; `account` when none.
    CommunityAccountHooks* communityAccount = nullptr;
    int quitRequests = 0;
    bool trayPresent = false;
    int trayProbes = 0;
    bool environmentHasTestHost = false;

    std::unique_ptr<AppDelegate> makeDelegate(bool trayAvailable) {
        AppDelegate::Services services;
        services.defaults = &defaults;
        services.buildAppState = [this] {
            auto history = std::make_shared<NoHistory>();
            return std::make_unique<AppState>(monitor, history, history, reader, std::make_shared<InlineQueue>(),
                                              std::make_shared<InlineQueue>());
        };
        services.communityAccount = [this]() -> CommunityAccountHooks& {
            return communityAccount ? *communityAccount : account;
        };
        trayPresent = trayAvailable;
        services.trayAvailable = [this] {
            ++trayProbes;
            return trayPresent;
        };
        services.trayProbeInterval = std::chrono::milliseconds(10);
        services.quitApplication = [this] { ++quitRequests; };
        services.hasEnvironmentVariable = [this](const char* name) {
            return environmentHasTestHost && QByteArray(name) == "XCTestBundlePath";
        };
        return std::make_unique<AppDelegate>(std::move(services));
    }
};

// A quota whose five-hour and weekly windows have these remaining shares.
CodexQuotaSnapshot quotaOf(std::optional<double> fiveHour, std::optional<double> weekly);
