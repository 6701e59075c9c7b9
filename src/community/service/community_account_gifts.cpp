// The account store's leaderboard, profile, gift history and gifts.

#include "community/service/community_account_store.h"

#include "community/service/community_api.h"
#include "community/service/community_defaults.h"
#include "community/service/shuihu_card_definition.h"
#include "platform/user_defaults.h"

#include <QSet>

#include <algorithm>
#include <memory>

namespace {

constexpr const char* leaderboardUnavailableText = "排行榜暂时不可用 / Leaderboard unavailable";
constexpr const char* profileNotSavedText = "资料保存失败 / Profile could not be saved";
constexpr const char* giftHistoryUnavailableText = "赠送记录暂时无法同步 / Gift history unavailable";
constexpr const char* invalidGiftAmountText = "请输入有效数量并确认积分充足 / Enter a valid amount within your balance";
constexpr const char* cardNotOwnedText = "没有可赠送的这张卡 / You do not own this card";

// The first load gathers this many gift entries from at most this many
// ledger pages; later loads read the newest ledger page.
constexpr qint64 firstLoadGiftLimit = 20;
constexpr int firstLoadMaxPages = 5;
constexpr qint64 laterLoadLimit = 100;
// Where gifts follow one another, for requests whose outcome is unknown.
const QString giftChannel = QStringLiteral("gift");

}  // namespace

// m_token is passed as it is, so a signed-out user still gets the leaderboard. The reply is
// applied whatever session is current by the time it arrives.
void CommunityAccountStore::refreshLeaderboard(std::function<void()> done) {
    // The leaderboard is public: no session check, and a failure never ends
    // the session.
    m_api->fetchLeaderboard(m_token, this, [this, done](CommunityResult<CommunityAPI::LeaderboardEnvelope> reply) {
        if (reply)
            publish(m_leaderboard, reply.value().entries, &CommunityAccountStore::leaderboardChanged);
        else
            setErrorText(leaderboardUnavailableText);
        if (done) done();
    });
}

void CommunityAccountStore::saveProfile(const QString& nickname, bool leaderboardVisible, std::function<void()> done) {
    // Without a session nothing is sent and done is still called.
    if (!m_token) return later(done);
    const quint64 revision = m_sessionRevision;
    const QString token = *m_token;
    m_api->updateProfile(token, nickname, leaderboardVisible, this,
                         [this, revision, token, done](CommunityResult<CommunityAccount> saved) {
        // A reply for a session that has ended must not bring its account
        // back, nor end a newer session.
        if (!isSessionCurrent(revision, token)) {
            if (done) done();
            return;
        }
        if (!saved) {
            if (saved.error().endsSession())
                clearSession();
            else
                setErrorText(profileNotSavedText);
            if (done) done();
            return;
        }
        // The saved account replaces the current one. The leaderboard is then reloaded so a
        // changed nickname or visibility shows there, and done runs only after that reload.
        publish(m_account, std::optional(saved.value()), &CommunityAccountStore::accountChanged);
        setErrorText(nullptr);
        refreshLeaderboard(done);
    });
}

void CommunityAccountStore::refreshGiftHistory(std::function<void()> done) {
    if (!m_token) {
        publish(m_giftHistory, QList<CommunityLedgerEntry>(), &CommunityAccountStore::giftHistoryChanged);
        return later(done);
    }
    // Only one history load runs at a time. An overlapping call completes at once, without waiting
    // for the running load.
    if (m_isGiftHistoryLoading) return later(done);
    const quint64 revision = m_sessionRevision;
    const QString token = *m_token;
    // Each load gets a new id from the shared counter. finish lowers the loading flag only while
    // the id is still this load's, so a later load that replaced it keeps its flag up.
    const quint64 loadID = ++m_nextBusyID;
    m_giftHistoryLoadID = loadID;
    publish(m_isGiftHistoryLoading, true, &CommunityAccountStore::isGiftHistoryLoadingChanged);

    auto finish = [this, loadID, done] {
        if (m_giftHistoryLoadID == loadID) {
            m_giftHistoryLoadID = 0;
            publish(m_isGiftHistoryLoading, false, &CommunityAccountStore::isGiftHistoryLoadingChanged);
        }
        if (done) done();
    };
    auto apply = [this, revision, token, finish](CommunityResult<QList<CommunityLedgerEntry>> fetched) {
        // A reply for an ended session only finishes: no entries, errors or notices are applied.
        if (!isSessionCurrent(revision, token)) return finish();
        if (!fetched) {
            if (fetched.error().endsSession()) {
                clearSession();
            } else if (m_giftHistory.isEmpty()) {
                // With entries on show a failure stays silent.
                setGiftFeedback(QString::fromUtf8(giftHistoryUnavailableText), true);
            }
            return finish();
        }
        // Marked before merging, so every later call reads just the newest ledger page.
        m_hasLoadedGiftHistory = true;
        applyGiftEntries(fetched.value());
        QList<CommunityLedgerEntry> unseen = collectUnseenReceivedGifts(m_giftHistory);
        if (unseen.isEmpty()) return finish();
        // finish is passed on, so the loading flag stays up until the extra reads are done and the
        // notice is published.
        announceReceivedGifts(revision, token, std::move(unseen), finish);
    };
    if (!m_hasLoadedGiftHistory) {
        // The first load uses the multi-page gift fetch, whose entry list goes straight to apply.
        m_api->fetchGiftHistory(token, firstLoadGiftLimit, firstLoadMaxPages, this, apply);
    } else {
        m_api->fetchLedger(token, laterLoadLimit, std::nullopt, this,
                           [apply](CommunityResult<CommunityAPI::LedgerEnvelope> page) {
            // Turns a ledger page reply into apply's list form. Non-gift entries in the page are
            // dropped later, in applyGiftEntries.
            if (!page) return apply(page.error());
            apply(page.value().entries);
        });
    }
}

void CommunityAccountStore::applyGiftEntries(const QList<CommunityLedgerEntry>& fetched) {
    // Fresh entries first, so one fetched again replaces its older copy.
    QList<CommunityLedgerEntry> merged;
    QSet<QString> kept;
    auto keep = [&](const CommunityLedgerEntry& entry) {
        if (kept.contains(entry.id)) return;
        kept.insert(entry.id);
        merged.append(entry);
    };
    for (const CommunityLedgerEntry& entry : fetched)
        if (entry.isGift()) keep(entry);
    for (const CommunityLedgerEntry& entry : m_giftHistory) keep(entry);
    // Newest first by createdAt; stable_sort keeps the fetched-before-existing order among equal
    // times. Example: fetched {b at 10, c at 5} and held {a at 8, old b at 10} give b (fetched),
    // a, c.
    std::stable_sort(merged.begin(), merged.end(), [](const CommunityLedgerEntry& a, const CommunityLedgerEntry& b) {
        return a.createdAt > b.createdAt;
    });
    publish(m_giftHistory, merged, &CommunityAccountStore::giftHistoryChanged);
}

void CommunityAccountStore::announceReceivedGifts(quint64 revision, const QString& token,
                                                  QList<CommunityLedgerEntry> unseen, std::function<void()> finish) {
    // New points change the balance; a new card also the collection. A
    // failure of either read only leaves that part as it was.
    struct Reads {
        std::optional<CommunityAccount> account;
        std::optional<ShuihuCollectionStatus> cards;
    };
    // Shared so both nested replies fill the same record, which apply reads at the end.
    auto reads = std::make_shared<Reads>();
    // The collection is read again only if some unseen entry is a received card.
    const bool hasCard = std::any_of(unseen.begin(), unseen.end(), [](const CommunityLedgerEntry& e) {
        return e.kind == QLatin1String("gift_card_received");
    });
    auto apply = [this, revision, token, unseen, reads, finish] {
        // Gifts of an ended session stay recorded as seen, unannounced.
        if (isSessionCurrent(revision, token)) {
            if (reads->account)
                publish(m_account, std::optional(*reads->account), &CommunityAccountStore::accountChanged);
            if (reads->cards)
                publish(m_shuihuStatus, std::optional(*reads->cards), &CommunityAccountStore::shuihuStatusChanged);
            // Each notice gets a new id, which the view uses to tell a new notice from the one it
            // already shows.
            publish(m_receivedGiftNotice, std::optional(CommunityGiftNotice{QUuid::createUuid(), unseen}),
                    &CommunityAccountStore::receivedGiftNoticeChanged);
        }
        finish();
    };
    // The reads run one after another, first the account and then the collection if needed. A
    // failure in either still leads to apply, so the notice is published anyway.
    m_api->fetchAccount(token, this, [this, token, hasCard, reads, apply](CommunityResult<CommunityAccount> account) {
        if (account) reads->account = account.value();
        if (!hasCard) return apply();
        m_api->fetchShuihuStatus(token, this, [reads, apply](CommunityResult<ShuihuCollectionStatus> cards) {
            if (cards) reads->cards = cards.value();
            apply();
        });
    });
}

QList<CommunityLedgerEntry> CommunityAccountStore::collectUnseenReceivedGifts(
    const QList<CommunityLedgerEntry>& entries) {
    // Without an account there is no key for the seen list, so no entry counts as unseen.
    if (!m_account) return {};
    const QString key = CommunityDefaults::seenReceivedGiftsKey(m_account->id);
    const QStringList earlier = CommunityDefaults::textList(m_defaults, key);
    const QSet<QString> seen(earlier.begin(), earlier.end());
    QStringList receivedIds;
    QList<CommunityLedgerEntry> unseen;
    for (const CommunityLedgerEntry& entry : entries) {
        if (!entry.isReceivedGift()) continue;
        // Every received id found, new or already seen, goes to the merge into the stored seen
        // list, so an announced gift is not announced again.
        receivedIds.append(entry.id);
        if (!seen.contains(entry.id)) unseen.append(entry);
    }
    const QStringList merged = CommunityDefaults::mergedSeenReceivedGifts(receivedIds, earlier);
    // Most refreshes find nothing new; the settings file is left alone then.
    if (merged != earlier) m_defaults.setValue(key, merged);
    return unseen;
}

void CommunityAccountStore::sendPointsGift(const QString& recipientNickname, qint64 points,
                                           std::function<void(bool)> done) {
    const QString recipient = recipientNickname.trimmed();
    // A missing session, a send already running or a blank name fails with no feedback text; done
    // gets false.
    if (!m_token || m_isSendingGift || recipient.isEmpty()) return later(done, false);
    // Example: with a balance of 50, a gift of 60 stops here with the amount text and sends no
    // request.
    if (points < minimumGiftPoints || points > maximumGiftPoints || !m_account || m_account->pointsBalance < points) {
        setGiftFeedback(QString::fromUtf8(invalidGiftAmountText), true);
        return later(done, false);
    }
    sendGift(recipient, CommunityGiftType::points, points, std::nullopt, std::move(done));
}

void CommunityAccountStore::sendCardGift(const QString& recipientNickname, qint64 cardID,
                                         std::function<void(bool)> done) {
    const QString recipient = recipientNickname.trimmed();
    if (!m_token || m_isSendingGift || recipient.isEmpty()) return later(done, false);
    // The card must be in the collection the store last read; without a collection every card
    // fails this check.
    if (!m_shuihuStatus || !m_shuihuStatus->owns(cardID)) {
        setGiftFeedback(QString::fromUtf8(cardNotOwnedText), true);
        return later(done, false);
    }
    sendGift(recipient, CommunityGiftType::card, std::nullopt, cardID, std::move(done));
}

void CommunityAccountStore::sendGift(const QString& recipient, CommunityGiftType type, std::optional<qint64> points,
                                     std::optional<qint64> cardID, std::function<void(bool)> done) {
    const quint64 revision = m_sessionRevision;
    // Both callers return before this point when m_token is empty, so the dereference only happens
    // with a session.
    const QString token = *m_token;
    const quint64 sendID = ++m_nextBusyID;
    m_giftSendID = sendID;
    publish(m_isSendingGift, true, &CommunityAccountStore::isSendingGiftChanged);
    // Feedback from an earlier send is cleared as this one starts.
    publish(m_giftFeedback, std::optional<QString>(), &CommunityAccountStore::giftFeedbackChanged);

    // The same gift to the same person, asked again while the last one's
    // outcome is unknown, is that gift: the service answers it once.
    const QString account = accountID();
    // The key joins the type, the amount or card id, and the trimmed recipient: 30 points to bob
    // gives the type's raw value, then "/30/bob".
    const QString what = rawValue(type) + u'/' + QString::number(points ? *points : *cardID) + u'/' + recipient;
    const QString requestID = m_pendingRequests.requestID(account, giftChannel, what);
    // The history as it stands, to tell this gift's entry from earlier ones;
    // none before the first load, which has nothing to tell them by.
    const std::optional<QList<CommunityLedgerEntry>> historyBefore =
        m_hasLoadedGiftHistory ? std::optional(m_giftHistory) : std::nullopt;
    m_api->sendGift(token, recipient, type, points, cardID, requestID, this,
                    [this, revision, token, recipient, points, cardID, sendID, account, requestID, historyBefore,
                     done](CommunityResult<CommunityAPI::GiftEnvelope> reply) {
        // A reply for a session that has ended leaves the outcome unknown.
        if (!isSessionCurrent(revision, token)) return finishSendingGift(sendID, false, done);
        // A reply, or an error the service surely did not act on, settles the id. An unknown
        // outcome keeps it, so a retry of the same gift reuses it.
        if (reply || !reply.error().leavesOutcomeUnknown())
            m_pendingRequests.settle(account, giftChannel, requestID);
        if (!reply) {
            if (reply.error().leavesOutcomeUnknown()) {
                setGiftFeedback(QString::fromUtf8(unknownOutcomeText), true);
                // This branch returns here; the session and error handling below applies only to
                // failures with a known outcome.
                return rereadAfterUnknownGift(token, cardID.has_value(), [=, this] {
                    // A history that shows the gift given settles it: the
                    // next send of the same gift is a new one.
                    const auto isThisGift = [&](const CommunityLedgerEntry& e) {
                        return isSentGift(e, recipient, points, cardID);
                    };
                    // With no history saved from before the send there is nothing to compare
                    // against, so the gift stays unsettled and done gets false.
                    const bool given = isSessionCurrent(revision, token) && historyBefore &&
                                       showsNewRecord(*historyBefore, m_giftHistory, isThisGift);
                    if (given) {
                        m_pendingRequests.settle(account, giftChannel, requestID);
                        setGiftFeedback(giftSentText(recipient, points, cardID), false);
                    }
                    finishSendingGift(sendID, given, done);
                });
            }
            if (reply.error().endsSession()) {
                clearSession();
            } else {
                setGiftFeedback(giftErrorMessage(reply.error()), true);
            }
            return finishSendingGift(sendID, false, done);
        }
        // The balance from the reply is applied at once, before any reload.
        setPointsBalance(reply.value().gift.pointsBalance);
        const QString text = giftSentText(recipient, points, cardID);
        auto announce = [this, text, sendID, done] {
            setGiftFeedback(text, false);
            // The sending flag stays up until the history has been reloaded, so the new entry is
            // already on show when sending ends.
            refreshGiftHistory([this, sendID, done] { finishSendingGift(sendID, true, done); });
        };
        // A points gift needs no collection. A card gift uses the collection sent in the reply, or
        // reads it again, before announcing.
        if (points) return announce();
        if (reply.value().cards) {
            publish(m_shuihuStatus, reply.value().cards, &CommunityAccountStore::shuihuStatusChanged);
            return announce();
        }
        refreshShuihuStatus(announce);
    });
}

QString CommunityAccountStore::giftSentText(const QString& recipient, std::optional<qint64> points,
                                            std::optional<qint64> cardID) {
    if (points) {
        const QString amount = QString::number(*points);
        // Example: 30 points to bob gives an English half reading "Sent 30 points to bob".
        return QStringLiteral("已向 %1 赠送 %2 积分 / Sent %2 points to %1").arg(recipient, amount);
    }
    const std::optional<ShuihuCardDefinition> hero = ShuihuCardDefinition::forCardId(*cardID);
    // A card id without a known definition shows as # and the number, e.g. #42.
    const QString name = hero ? hero->name : QStringLiteral("#%1").arg(*cardID);
    return QStringLiteral("已向 %1 赠送 %2 / Sent %2 to %1").arg(recipient, name);
}

bool CommunityAccountStore::isSentGift(const CommunityLedgerEntry& entry, const QString& recipient,
                                       std::optional<qint64> points, std::optional<qint64> cardID) {
    if (entry.peerNickname != recipient) return false;
    // The sender's entry may carry the points as a debit.
    if (points) return entry.kind == QLatin1String("gift_points_sent") && qAbs(entry.amount) == *points;
    return entry.kind == QLatin1String("gift_card_sent") && entry.cardId == cardID;
}

void CommunityAccountStore::setGiftFeedback(const QString& text, bool isError) {
    publish(m_giftFeedback, std::optional(text), &CommunityAccountStore::giftFeedbackChanged);
    publish(m_giftFeedbackIsError, isError, &CommunityAccountStore::giftFeedbackIsErrorChanged);
}

void CommunityAccountStore::rereadAfterUnknownGift(const QString& token, bool card, std::function<void()> done) {
    const quint64 revision = m_sessionRevision;
    // The history first: the service may carry the gift out only after the
    // reply was lost, so a balance or collection read before the history
    // shows the gift could be from before it, and would stay on show beside
    // "Sent" until the next heartbeat. Read after it, they include the gift.
    auto account = [this, revision, token, done] {
        m_api->fetchAccount(token, this, [this, revision, token, done](CommunityResult<CommunityAccount> read) {
            // The account read is applied only for the current session; done runs either way.
            if (read && isSessionCurrent(revision, token))
                publish(m_account, std::optional(read.value()), &CommunityAccountStore::accountChanged);
            done();
        });
    };
    refreshGiftHistory([this, card, account] {
        // A card gift reads the collection between the history and the account.
        if (card) return refreshShuihuStatus(account);
        account();
    });
}

void CommunityAccountStore::finishSendingGift(quint64 sendID, bool sent, const std::function<void(bool)>& done) {
    // Only the send that set m_giftSendID lowers the sending flag; done always runs.
    if (m_giftSendID == sendID) {
        m_giftSendID = 0;
        publish(m_isSendingGift, false, &CommunityAccountStore::isSendingGiftChanged);
    }
    if (done) done(sent);
}

QString CommunityAccountStore::giftErrorMessage(const CommunityServiceError& error) {
    // Every error kind other than a server refusal gets the generic text.
    if (error.kind() != CommunityServiceError::Kind::server)
        return QStringLiteral("赠送失败，请稍后重试 / Gift failed. Please try again");
    static const QList<std::pair<QString, QString>> texts = {
        {"recipient_not_found", "未找到该昵称 / Recipient not found"},
        {"recipient_ambiguous", "该昵称不唯一，请让对方先修改昵称 / Recipient nickname is not unique"},
        {"self_gift", "不能赠送给自己 / You cannot gift yourself"},
        {"insufficient_points", "积分不足 / Not enough points"},
        {"card_not_owned", "没有可赠送的这张卡 / You do not own this card"},
        {"invalid_recipient_nickname", "请输入有效昵称 / Enter a valid nickname"},
        {"invalid_gift_points", "积分数量无效 / Invalid points amount"},
    };
    for (const auto& [code, text] : texts)
        if (error.code() == code) return text;
    // A code not in the table is shown as it is, e.g. code x gives "Gift failed (x)".
    return QStringLiteral("赠送失败（%1）/ Gift failed (%1)").arg(error.code());
}
