#pragma once

#include "community/service/community_records.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CommunityAPI;
class CommunityAccountStore;
class UserDefaults;

// The discussion room "brannock": the last fetched messages and the list the
// room shows of them, posting (which costs points), reports, and authors
// blocked on this machine. One notice, `feedback`, tells the outcome of the
// last operation. Lives on the main thread; the community page owns one.
//
// It reads the signed-in account and token of the account store and writes
// a post's new balance back into it, but never ends the session.
class CommunityMessageStore final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* room = "brannock";
    // A post is cut to this many characters (as a reader counts them).
    static constexpr int maximumPostLength = 200;
    // The balance needed to post; the service charges it.
    static constexpr qint64 postingCost = 3;

    // Over the shared account store, the standard user defaults, the
    // configured service and the system clock.
    explicit CommunityMessageStore(QObject* parent = nullptr);
    // For tests; the account store and the defaults must outlive it.
    CommunityMessageStore(CommunityAccountStore& account, UserDefaults& defaults, std::unique_ptr<CommunityAPI> api,
                          std::function<QDateTime()> now, QObject* parent = nullptr);
    ~CommunityMessageStore() override;

    const QList<CommunityMessage>& messages() const { return m_messages; }
    bool isLoading() const { return m_isLoading; }
    bool isPosting() const { return m_isPosting; }
    const std::optional<QString>& feedback() const { return m_feedback; }
    const QSet<QString>& blockedAuthors() const { return m_blockedAuthors; }
    const QString& clientIdentifier() const { return m_clientIdentifier; }

    // The messages not yet expired and not by a blocked author, newest
    // first; messages of equal time keep their order.
    QList<CommunityMessage> visibleMessages() const;

    void refresh(std::function<void()> done = {});
    // The result is true when the service accepted the message. When its
    // outcome is unknown, the room and the balance are read again: a room
    // that shows the post counts as accepted; otherwise posting the same
    // text again sends the same request.
    void post(const QString& text, std::function<void(bool)> done = {});
    void report(const CommunityMessage& message, CommunityReportReason reason, std::function<void()> done = {});
    void blockAuthor(const QString& authorKey);

signals:
    void messagesChanged();
    void isLoadingChanged();
    void isPostingChanged();
    void feedbackChanged();
    void blockedAuthorsChanged();
    // After any change above.
    void changed();

private:
    template <typename T>
    void publish(T& field, T value, void (CommunityMessageStore::*signal)());
    void setFeedback(const char* text);
    void rereadAfterUnknownPost(quint64 revision, const QString& token, std::function<void()> done);

    CommunityAccountStore& m_account;
    UserDefaults& m_defaults;
    std::unique_ptr<CommunityAPI> m_api;
    std::function<QDateTime()> m_now;
    QString m_clientIdentifier;

    QList<CommunityMessage> m_messages;
    bool m_isLoading = false;
    bool m_isPosting = false;
    std::optional<QString> m_feedback;
    QSet<QString> m_blockedAuthors;
};
