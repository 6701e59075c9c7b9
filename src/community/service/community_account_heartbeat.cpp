// The heartbeat of the account store: while the application runs and a user
// is signed in, one beat at once and then one 20 s after each beat ended.

#include "community/service/community_account_store.h"

#include "community/service/community_api.h"
#include "community/service/heartbeat_scheduler.h"

#include <QEventLoop>
#include <QTimer>

void CommunityAccountStore::startHeartbeatIfNeeded() {
    if (!m_isForeground || !isSignedIn() || m_heartbeatTask) return;
    publish(m_isAccruing, true, &CommunityAccountStore::isAccruingChanged);
    // The loop lives as long as this object; cancelling deletes it.
    auto* task = new QObject(this);
    m_heartbeatTask = task;
    QMetaObject::invokeMethod(
        task, [this, task] { runHeartbeatLoop(task); }, Qt::QueuedConnection);
}

bool CommunityAccountStore::isCancelled(const QPointer<QObject>& task) const {
    return task.isNull() || task != m_heartbeatTask;
}

void CommunityAccountStore::runHeartbeatLoop(QPointer<QObject> task) {
    if (isCancelled(task)) return;
    performHeartbeat([this, task] {
        // The next beat is counted from the end of this one.
        if (isCancelled(task)) return;
        m_heartbeatScheduler.wait(task, heartbeatInterval, [this, task] { runHeartbeatLoop(task); });
    });
}

void CommunityAccountStore::cancelHeartbeatTask() {
    if (!m_heartbeatTask) return;
    // Later, so a loop step that is running right now never loses its object.
    m_heartbeatTask->deleteLater();
    m_heartbeatTask = nullptr;
}

void CommunityAccountStore::performHeartbeat(std::function<void()> done) {
    if (!m_token) {
        if (done) done();
        return;
    }
    const quint64 revision = m_sessionRevision;
    const QString token = *m_token;
    m_api->heartbeat(token, m_leaseVersion, this,
                     [this, revision, token, done](CommunityResult<CommunityAPI::HeartbeatEnvelope> beat) {
        if (isSessionCurrent(revision, token)) {
            if (beat) {
                setPointsBalance(beat.value().pointsBalance);
                publish(m_activeSeconds, beat.value().activeSeconds, &CommunityAccountStore::activeSecondsChanged);
                m_leaseVersion = beat.value().leaseVersion;
            } else if (beat.error().endsSession()) {
                clearSession();
            } else {
                // Paused: the loop goes on, and only a new start shows
                // earning again.
                publish(m_isAccruing, false, &CommunityAccountStore::isAccruingChanged);
            }
        }
        if (done) done();
    });
}

void CommunityAccountStore::stopHeartbeat(bool notifyServer) {
    ++m_sessionRevision;
    cancelHeartbeatTask();
    publish(m_isAccruing, false, &CommunityAccountStore::isAccruingChanged);
    if (!notifyServer || !m_token) return;
    const qint64 leaseVersion = m_leaseVersion;
    m_leaseVersion = 0;
    ++m_pendingStopRequests;
    m_api->stopHeartbeat(*m_token, leaseVersion, this, [this] {
        --m_pendingStopRequests;
        emit stopRequestFinished();
    });
}

bool CommunityAccountStore::waitForStopRequests(std::chrono::milliseconds bound) {
    if (m_pendingStopRequests == 0) return true;
    QEventLoop loop;
    connect(this, &CommunityAccountStore::stopRequestFinished, &loop, [this, &loop] {
        if (m_pendingStopRequests == 0) loop.quit();
    });
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return m_pendingStopRequests == 0;
}
