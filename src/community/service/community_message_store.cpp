/*
 * Implements the discussion-room store: it fetches the room's messages, filters them for display,
 * posts with a points check, sends reports and keeps blocked authors in the user defaults. Every
 * state change goes through publish, which assigns only on a real change and then emits the
 * field's own signal followed by changed. Posting works with the account store's session revision
 * and token, its pending-request ids and its balance. When a post's outcome is unknown, the store
 * rereads the room and then the account before deciding whether the post landed.
 */
#include "community/service/community_message_store.h"

#include "community/service/community_account_store.h"
#include "community/service/community_api.h"
#include "community/service/community_defaults.h"
#include "platform/grapheme_text.h"
#include "platform/user_defaults.h"

#include <algorithm>

namespace {

constexpr const char* refreshFailedText = "交流内容同步失败 / Could not refresh discussion";
constexpr const char* signInToPostText = "请先登录后再发言 / Sign in to post";
constexpr const char* postingCostText = "发言需要 3 积分 / Posting costs 3 points";
constexpr const char* reportSubmittedText = "已提交举报 / Report submitted";
constexpr const char* reportFailedText = "举报发送失败 / Could not submit report";
// Where posts follow one another, for requests whose outcome is unknown.
const QString postChannel = QStringLiteral("post");

// Three server codes get their own notice; any other error, server or not, falls back to the
// generic send failure.
const char* postErrorText(const CommunityServiceError& error) {
    if (error.kind() == CommunityServiceError::Kind::server) {
        if (error.code() == QLatin1String("insufficient_points"))
            return "积分不足，请保持应用运行以获取积分 / Not enough points";
        if (error.code() == QLatin1String("cooldown")) return "请稍后再发言 / Please wait before posting again";
        if (error.code() == QLatin1String("objectionable_content"))
            return "内容不符合社区规则 / This post violates community rules";
    }
    return "发送失败，请稍后重试 / Could not send post";
}

}  // namespace

CommunityMessageStore::CommunityMessageStore(QObject* parent)
    : CommunityMessageStore(CommunityAccountStore::shared(), UserDefaults::standard(), std::make_unique<CommunityAPI>(),
                            [] { return QDateTime::currentDateTimeUtc(); }, parent) {}

// The client identifier is read, or created and stored on first run, before the body runs; it is
// the identity sent with reports.
CommunityMessageStore::CommunityMessageStore(CommunityAccountStore& account, UserDefaults& defaults,
                                             std::unique_ptr<CommunityAPI> api, std::function<QDateTime()> now,
                                             QObject* parent)
    : QObject(parent),
      m_account(account),
      m_defaults(defaults),
      m_api(std::move(api)),
      m_now(std::move(now)),
      m_clientIdentifier(CommunityDefaults::identifier(defaults, QLatin1String(CommunityDefaults::clientIdentifierKey))) {
    // Blocked authors are loaded once here; blockAuthor writes later changes back.
    const QStringList blocked = CommunityDefaults::textList(defaults, QLatin1String(CommunityDefaults::blockedAuthorsKey));
    m_blockedAuthors = QSet<QString>(blocked.begin(), blocked.end());
}

CommunityMessageStore::~CommunityMessageStore() = default;

template <typename T>
void CommunityMessageStore::publish(T& field, T value, void (CommunityMessageStore::*signal)()) {
    // Equal values emit nothing, so a refresh that returns the same messages, or the same notice
    // set twice, causes no signals.
    if (field == value) return;
    field = std::move(value);
    // The field's own signal fires before changed, so a listener of changed sees the field already
    // updated.
    emit(this->*signal)();
    emit changed();
}

void CommunityMessageStore::setFeedback(const char* text) {
    publish(m_feedback, text ? std::optional(QString::fromUtf8(text)) : std::nullopt,
            &CommunityMessageStore::feedbackChanged);
}

QList<CommunityMessage> CommunityMessageStore::visibleMessages() const {
    // The clock is read once, so every message is judged against the same instant; a message
    // expiring exactly now is hidden.
    const QDateTime now = m_now();
    QList<CommunityMessage> visible;
    for (const CommunityMessage& message : m_messages)
        if (message.expiresAt > now && !m_blockedAuthors.contains(message.authorKey)) visible.append(message);
    std::stable_sort(visible.begin(), visible.end(), [](const CommunityMessage& a, const CommunityMessage& b) {
        return a.createdAt > b.createdAt;
    });
    return visible;
}

void CommunityMessageStore::refresh(std::function<void()> done) {
    publish(m_isLoading, true, &CommunityMessageStore::isLoadingChanged);
    // Loading is set before the request and cleared on both branches of the reply, before done
    // runs.
    m_api->fetchMessages(QLatin1String(room), this, [this, done](CommunityResult<QList<CommunityMessage>> fetched) {
        if (fetched) {
            publish(m_messages, fetched.value(), &CommunityMessageStore::messagesChanged);
            setFeedback(nullptr);
        } else {
            // The messages on show stay.
            setFeedback(refreshFailedText);
        }
        publish(m_isLoading, false, &CommunityMessageStore::isLoadingChanged);
        if (done) done();
    });
}

void CommunityMessageStore::post(const QString& text, std::function<void(bool)> done) {
    // Refusals report false through a queued call, so done never runs before post returns, just as
    // on the asynchronous path.
    auto refuse = [this, done](const char* why) {
        if (why) setFeedback(why);
        if (done) QMetaObject::invokeMethod(this, [done] { done(false); }, Qt::QueuedConnection);
    };
    // The text is trimmed and then cut to maximumPostLength graphemes; whitespace-only text leaves
    // an empty body and is refused without a notice.
    const QString body = leadingGraphemes(text.trimmed(), maximumPostLength);
    if (body.isEmpty()) return refuse(nullptr);
    if (!m_account.isSignedIn()) return refuse(signInToPostText);
    // The balance is checked locally first, e.g. a balance of 2 is refused here without a request;
    // the service itself still charges the cost.
    if (m_account.account()->pointsBalance < postingCost) return refuse(postingCostText);

    publish(m_isPosting, true, &CommunityMessageStore::isPostingChanged);
    // The revision and token are captured so the reply can tell whether the same session is still
    // signed in when it arrives.
    const quint64 revision = m_account.sessionRevision();
    const QString token = *m_account.token();
    // The same text posted again while the last post's outcome is unknown is
    // that post: the service takes it once.
    const QString accountID = m_account.accountID();
    const QString requestID = m_account.pendingRequests().requestID(accountID, postChannel, body);
    // The room as it stands, to tell this post from earlier ones.
    const QList<CommunityMessage> roomBefore = m_messages;
    // Captured now because the reread after an unknown outcome matches the post by text and
    // nickname.
    const QString nickname = m_account.account()->nickname;
    m_api->postMessage(token, body, requestID, this,
                       [this, revision, token, accountID, requestID, roomBefore, body, nickname,
                        done](CommunityResult<CommunityAPI::PostedMessage> r) {
        // Any reply except one that leaves the outcome unknown settles the request id, so the same
        // text later becomes a fresh request; an unknown outcome keeps the id for reuse.
        if (r || !r.error().leavesOutcomeUnknown())
            m_account.pendingRequests().settle(accountID, postChannel, requestID);
        if (!r) {
            const bool unknown = r.error().leavesOutcomeUnknown();
            setFeedback(unknown ? unknownOutcomeText : postErrorText(r.error()));
            auto finish = [this, done](bool posted) {
                publish(m_isPosting, false, &CommunityMessageStore::isPostingChanged);
                if (done) done(posted);
            };
            if (!unknown) return finish(false);
            // The room and the balance as the service has them. A room that
            // shows the post settles it: the same text again is a new post.
            // Otherwise the notice stays.
            return rereadAfterUnknownPost(revision, token, [=, this] {
                // The post counts only while the same session is current and showsNewRecord, given
                // the room before and after, finds a message with this body and nickname.
                const bool posted = m_account.isSessionCurrent(revision, token) &&
                                    showsNewRecord(roomBefore, m_messages, [&](const CommunityMessage& m) {
                                        return m.text == body && m.nickname == nickname;
                                    });
                if (posted) {
                    m_account.pendingRequests().settle(accountID, postChannel, requestID);
                    setFeedback(nullptr);
                }
                finish(posted);
            });
        }
        // The balance belongs to the session that posted; another account
        // signed in meanwhile keeps its own.
        if (r.value().pointsBalance && m_account.isSessionCurrent(revision, token))
            m_account.setPointsBalance(*r.value().pointsBalance);
        // The returned message goes first and any copy with the same id is dropped from the rest,
        // so it shows at once, before the refresh below replaces the list.
        const CommunityMessage& posted = r.value().message;
        QList<CommunityMessage> messages{posted};
        for (const CommunityMessage& message : m_messages)
            if (message.id != posted.id) messages.append(message);
        publish(m_messages, messages, &CommunityMessageStore::messagesChanged);
        setFeedback(nullptr);
        // Posting stays true until the follow-up refresh finishes, and done reports true even if
        // that refresh fails, since the service accepted the post.
        refresh([this, done] {
            publish(m_isPosting, false, &CommunityMessageStore::isPostingChanged);
            if (done) done(true);
        });
    });
}

void CommunityMessageStore::rereadAfterUnknownPost(quint64 revision, const QString& token,
                                                   std::function<void()> done) {
    // The room first: the service may take the post only after the reply was
    // lost, and a balance read before the room shows the post could be from
    // before its cost. Read after it, the balance includes the cost.
    m_api->fetchMessages(QLatin1String(room), this,
                         [this, revision, token, done](CommunityResult<QList<CommunityMessage>> fetched) {
        if (fetched) publish(m_messages, fetched.value(), &CommunityMessageStore::messagesChanged);
        // The account is read whether or not the room read succeeded, and done runs after it in
        // every case; a failed read changes nothing.
        m_api->fetchAccount(token, this, [this, revision, token, done](CommunityResult<CommunityAccount> account) {
            if (account && m_account.isSessionCurrent(revision, token))
                m_account.setPointsBalance(account.value().pointsBalance);
            done();
        });
    });
}

void CommunityMessageStore::report(const CommunityMessage& message, CommunityReportReason reason,
                                   std::function<void()> done) {
    // Reports carry the client identifier rather than the account token, so this path checks no
    // sign-in.
    m_api->reportMessage(message.id, reason, m_clientIdentifier, this, [this, done](CommunityResult<void> sent) {
        setFeedback(sent ? reportSubmittedText : reportFailedText);
        if (done) done();
    });
}

void CommunityMessageStore::blockAuthor(const QString& authorKey) {
    if (authorKey.isEmpty()) return;
    // A copy is published, so blocking an already blocked author emits no signal; the list is
    // written anyway.
    QSet<QString> blocked = m_blockedAuthors;
    blocked.insert(authorKey);
    publish(m_blockedAuthors, blocked, &CommunityMessageStore::blockedAuthorsChanged);
    QStringList sorted(m_blockedAuthors.begin(), m_blockedAuthors.end());
    // Sorted so the stored list does not depend on the set's iteration order.
    std::sort(sorted.begin(), sorted.end());
    m_defaults.setValue(QLatin1String(CommunityDefaults::blockedAuthorsKey), sorted);
}
