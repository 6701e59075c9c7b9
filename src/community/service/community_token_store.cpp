#include "community/service/community_token_store.h"

#include <QMetaObject>
#include <QStringDecoder>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// What a finished keyring job left behind, taken before the job deletes itself.
struct JobOutcome {
    bool timedOut = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QByteArray data;
};

CommunityServiceError keychainError(const JobOutcome& outcome) {
    if (outcome.timedOut)
        return CommunityServiceError::keychain(CommunityTokenStore::timedOutStatus,
                                               QStringLiteral("The keyring did not answer in time."));
    return CommunityServiceError::keychain(qint32(outcome.error), outcome.errorText);
}

// Starts the job and calls `finish` once, on the context's thread: with the
// job's outcome, or with a time-out when the keyring does not answer. A job
// still running after its time-out is left to finish and delete itself; its
// late answer is ignored.
void runBounded(QKeychain::Job* job, QObject* context, std::chrono::milliseconds timeout,
                std::function<void(const JobOutcome&)> finish) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    auto settled = std::make_shared<bool>(false);
    auto settle = [context, settled, finish](JobOutcome outcome) {
        if (*settled) return;
        *settled = true;
        QMetaObject::invokeMethod(context, [finish, outcome] { finish(outcome); }, Qt::QueuedConnection);
    };
    QTimer::singleShot(timeout, context, [settle] {
        JobOutcome late;
        late.timedOut = true;
        settle(std::move(late));
    });
    QObject::connect(job, &QKeychain::Job::finished, context, [settle](QKeychain::Job* finished) {
        JobOutcome outcome;
        outcome.error = finished->error();
        outcome.errorText = finished->errorString();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) outcome.data = read->binaryData();
        settle(std::move(outcome));
    });
    job->start();
}

}  // namespace

CommunityTokenStore::CommunityTokenStore(QObject* parent)
    : CommunityTokenStore(QString::fromLatin1(defaultService), QString::fromLatin1(defaultAccount), defaultTimeout,
                          parent) {}

CommunityTokenStore::CommunityTokenStore(QString service, QString account, std::chrono::milliseconds timeout,
                                         QObject* parent)
    : QObject(parent), m_service(std::move(service)), m_account(std::move(account)), m_timeout(timeout) {}

void CommunityTokenStore::readToken(QObject* context, CommunityCompletion<std::optional<QString>> done) {
    // Jobs have no parent: deleting one mid-call would leave the keyring
    // library with a dangling callback.
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(m_account);
    runBounded(job, context ? context : this, m_timeout, [done = std::move(done)](const JobOutcome& outcome) {
        if (outcome.timedOut || (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound))
            return done(keychainError(outcome));
        if (outcome.error == QKeychain::EntryNotFound) return done(std::optional<QString>());
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString token = utf8(outcome.data);
        if (utf8.hasError() || token.isEmpty()) return done(CommunityServiceError::invalidToken());
        done(std::optional<QString>(token));  // as stored: not trimmed
    });
}

void CommunityTokenStore::saveToken(const QString& token, QObject* context, CommunityCompletion<void> done) {
    if (token.isEmpty()) {
        QMetaObject::invokeMethod(
            context ? context : this, [done = std::move(done)] { done(CommunityServiceError::invalidToken()); }, Qt::QueuedConnection);
        return;
    }
    // Writing replaces the item with the same service and account.
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(m_account);
    job->setTextData(token);
    runBounded(job, context ? context : this, m_timeout, [done = std::move(done)](const JobOutcome& outcome) {
        if (outcome.timedOut || outcome.error != QKeychain::NoError) return done(keychainError(outcome));
        done({});
    });
}

void CommunityTokenStore::deleteToken(QObject* context, std::function<void()> done) {
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(m_account);
    runBounded(job, context ? context : this, m_timeout, [done = std::move(done)](const JobOutcome&) {
        if (done) done();
    });
}
