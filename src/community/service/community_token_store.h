#pragma once

#include "community/service/community_result.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// Where the account store keeps the points service's session token. Tests of
// the store may give it an in-memory stand-in.
class CommunityTokenStorage {
public:
    virtual ~CommunityTokenStorage() = default;

    // The stored token, or absent when there is none. Fails with `keychain`
    // or `invalidToken`.
    virtual void readToken(QObject* context, CommunityCompletion<std::optional<QString>> done) = 0;
    // Stores the token, replacing any earlier one. Fails with `keychain` or,
    // for an empty token (the keyring is then left alone), `invalidToken`.
    virtual void saveToken(const QString& token, QObject* context, CommunityCompletion<void> done) = 0;
    // Removes the token; never fails. `done` (optional) runs when it is over.
    virtual void deleteToken(QObject* context = nullptr, std::function<void()> done = {}) = 0;
};

// The session token in one item of the user's keyring (the Secret Service),
// stored as UTF-8 text under the service and account names. There is no
// fallback to any other storage: without a keyring, calls fail.
//
// Every call answers within `timeout` (5 s): a missing or hung Secret
// Service gives a `keychain` error rather than a hang. Completions run on the
// context object's thread (the store's own when none is given), never before
// the call returns, and not at all once the context is destroyed. The store
// never logs.
class CommunityTokenStore final : public QObject, public CommunityTokenStorage {
    Q_OBJECT
public:
    static constexpr const char* defaultService = "com.kestova.brannock.community.direct";
    static constexpr const char* defaultAccount = "primary-session";
    static constexpr std::chrono::milliseconds defaultTimeout{5000};
    // The `keychain` status of a keyring that did not answer in time; other
    // statuses are the keyring library's error codes.
    static constexpr qint32 timedOutStatus = -1;

    explicit CommunityTokenStore(QObject* parent = nullptr);
    CommunityTokenStore(QString service, QString account, std::chrono::milliseconds timeout,
                        QObject* parent = nullptr);

    const QString& service() const { return m_service; }
    const QString& account() const { return m_account; }

    void readToken(QObject* context, CommunityCompletion<std::optional<QString>> done) override;
    void saveToken(const QString& token, QObject* context, CommunityCompletion<void> done) override;
    void deleteToken(QObject* context = nullptr, std::function<void()> done = {}) override;

private:
    QString m_service;
    QString m_account;
    std::chrono::milliseconds m_timeout;
};
