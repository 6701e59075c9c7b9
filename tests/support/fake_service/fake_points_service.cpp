/*
 * Runs a fake points service on a FakeHttpServer rooted at "/markets". Each route registered
 * through route() is wrapped in checks, run in this order: the Accept header, the body against its
 * declared fields, the Idempotency-Key header, and the bearer session. Only then does the handler
 * run against the shared FakePointsState. Handlers read and change accounts, sessions, ledgers and
 * messages in that state and answer with compact JSON; refusals carry {"error": code} with a
 * status. For routes that require a key, the first reply per method, pattern, account and key is
 * stored and returned again on retry.
 */
#include "support/fake_service/fake_points_service.h"
#include "support/fake_service/games_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// Turns a Latin-1 code literal into the {"error": code} reply.
FakeHttpResponse refuse(int status, const char* code) {
    return FakeHttpResponse::error(status, QString::fromLatin1(code));
}

// Accepts a JSON number only when Qt reports it as a 64-bit integer. 3 passes, while 3.5 and "3"
// fail.
bool isJsonInteger(const QJsonValue& v) {
    return v.isDouble() && v.toVariant().typeId() == QMetaType::LongLong;
}

// Checks the body against its fields; empty when it conforms.
std::optional<FakeHttpResponse> checkBody(const FakeHttpRequest& request, const FakeRouteContract& contract,
                                          QJsonObject* body) {
    // With no declared body, any body or any Content-Type header is refused. With one,
    // Content-Type need only start with "application/json", so a charset suffix passes. An empty
    // or non-object body, an unknown key, a missing required field, or a wrongly typed or null
    // value all give 400 invalid_body. Example: {"leaseVersion": "1"} fails the integer check.
    const bool hasBody = !request.body.isEmpty();
    if (!contract.body) {
        if (hasBody || request.hasHeader("Content-Type")) return refuse(400, "unexpected_body");
        return std::nullopt;
    }
    if (!request.header("Content-Type").startsWith("application/json"))
        return refuse(415, "unsupported_media_type");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return refuse(400, "invalid_body");
    *body = document.object();
    for (auto it = body->begin(); it != body->end(); ++it) {
        const bool known = std::any_of(contract.body->begin(), contract.body->end(),
                                       [&](const FakeBodyField& f) { return f.name == it.key(); });
        if (!known) return refuse(400, "invalid_body");
    }
    for (const FakeBodyField& field : *contract.body) {
        const QJsonValue v = body->value(field.name);
        if (v.isUndefined()) {
            if (field.required) return refuse(400, "invalid_body");
            continue;
        }
        const bool typed = field.type == FakeBodyField::Type::string    ? v.isString()
                           : field.type == FakeBodyField::Type::integer ? isJsonInteger(v)
                                                                        : v.isBool();
        if (!typed) return refuse(400, "invalid_body");
    }
    return std::nullopt;
}

// The session of the request's bearer token, or the refusal.
std::optional<FakeHttpResponse> checkSession(const FakeHttpRequest& request, const FakeRouteContract& contract,
                                             FakePointsState& state, FakeServiceCall& call) {
    // On an "optional" route, a present header is checked exactly as on a required one, so a bad
    // token still gets 401. The scheme must be "Bearer " exactly, and the token is everything
    // after those 7 characters.
    const bool present = request.hasHeader("Authorization");
    if (contract.auth == FakeRouteContract::Auth::none)
        return present ? std::optional(refuse(400, "unexpected_authorization")) : std::nullopt;
    if (!present) {
        if (contract.auth == FakeRouteContract::Auth::optional) return std::nullopt;
        return refuse(401, "login_required");
    }
    const QByteArray value = request.header("Authorization");
    if (!value.startsWith("Bearer ")) return refuse(401, "login_required");
    FakeSession* session = state.session(QString::fromUtf8(value.mid(7)));
    if (!session) return refuse(401, "login_required");
    if (session->state == FakeSession::State::revoked) return refuse(401, "session_revoked");
    if (session->state == FakeSession::State::expired) return refuse(401, "session_expired");
    call.session = session;
    call.account = state.accountById(session->accountId);
    if (!call.account) return refuse(401, "login_required");
    return std::nullopt;
}

// Rolls the day over when the account's stored day differs from the state's. Even a GET can
// therefore reset dailyWon to 0. dailyRemaining never goes below 0.
QJsonObject pokerStatus(FakePointsState& state, FakeAccount& a) {
    if (a.pokerDayKey != state.dayKey()) {
        a.pokerDayKey = state.dayKey();
        a.pokerDailyWon = 0;
    }
    return {{"pointsBalance", a.pointsBalance},
            {"dailyWon", a.pokerDailyWon},
            {"dailyLimit", state.rules.pokerDailyLimit},
            {"dailyRemaining", std::max<qint64>(0, state.rules.pokerDailyLimit - a.pokerDailyWon)},
            {"dayKey", a.pokerDayKey},
            {"resetsAt", state.dayResetsAt().toMSecsSinceEpoch()}};
}

// Linear search over (cardId, copies) pairs; an absent card has 0 copies.
qint64 copiesOf(const FakeAccount& a, qint64 cardId) {
    for (const auto& [id, copies] : a.shuihuCards)
        if (id == cardId) return copies;
    return 0;
}

// Adds to an existing pair or appends a new one. Pairs are never removed, so a card given away
// keeps a row with 0 copies. uniqueCards skips that row, but the collection still lists it.
void addCopies(FakeAccount& a, qint64 cardId, qint64 delta) {
    for (auto& [id, copies] : a.shuihuCards) {
        if (id == cardId) {
            copies += delta;
            return;
        }
    }
    a.shuihuCards.append({cardId, delta});
}

// Counts only pairs with a positive copy count.
qint64 uniqueCards(const FakeAccount& a) {
    return std::count_if(a.shuihuCards.begin(), a.shuihuCards.end(), [](const auto& e) { return e.second > 0; });
}

// Grants the completion reward once, when all 108 cards are owned.
bool grantShuihuRewardIfComplete(FakePointsState& state, FakeAccount& a) {
    // The claimed flag makes the reward one-time, even if a card later leaves the collection and
    // comes back.
    if (a.shuihuRewardClaimed || uniqueCards(a) < 108) return false;
    a.shuihuRewardClaimed = true;
    state.book(a, QStringLiteral("shuihu_reward"), state.rules.shuihuReward);
    return true;
}

// Resets drawsUsed on a new day, like pokerStatus does. totalCopies sums all pairs, including
// those at 0.
QJsonObject shuihuStatus(FakePointsState& state, FakeAccount& a) {
    if (a.shuihuDayKey != state.dayKey()) {
        a.shuihuDayKey = state.dayKey();
        a.shuihuDrawsUsed = 0;
    }
    QJsonArray collection;
    qint64 total = 0;
    for (const auto& [id, copies] : a.shuihuCards) {
        collection.append(QJsonObject{{"cardId", id}, {"copies", copies}});
        total += copies;
    }
    return {{"pointsBalance", a.pointsBalance},
            {"drawsUsed", a.shuihuDrawsUsed},
            {"dailyLimit", state.rules.shuihuDailyLimit},
            {"drawsRemaining", std::max<qint64>(0, state.rules.shuihuDailyLimit - a.shuihuDrawsUsed)},
            {"dayKey", a.shuihuDayKey},
            {"resetsAt", state.dayResetsAt().toMSecsSinceEpoch()},
            {"uniqueCount", uniqueCards(a)},
            {"totalCopies", total},
            {"rewardClaimed", a.shuihuRewardClaimed},
            {"collection", collection}};
}

// isCurrentUser compares by address with the caller's account. With no caller, every row is false.
QJsonObject leaderboardRow(const FakeAccount& a, qint64 rank, const FakeAccount* me) {
    return {{"rank", rank},
            {"publicId", a.publicId},
            {"nickname", a.nickname},
            {"pointsBalance", a.pointsBalance},
            {"isCurrentUser", me == &a}};
}

// The author key is "author_" followed by the public id.
QString authorKey(const FakeAccount& a) {
    return QStringLiteral("author_") + a.publicId;
}

using F = FakeBodyField;
using T = FakeBodyField::Type;

}  // namespace

// Community routes go in first. Because dispatch prefers the latest registration, a game route
// with the same method and pattern replaces a community one.
FakePointsService::FakePointsService(QObject* parent) : QObject(parent), m_server(QStringLiteral("/markets")) {
    installCommunityRoutes();
    installGameRoutes(*this);
}

FakeHttpResponse FakePointsService::ok(const QJsonObject& body) {
    return FakeHttpResponse::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// Creates an account and opens a session directly on the state, returning its token. No HTTP
// request is made and the username rules are not checked.
QString FakePointsService::signUp(const QString& username, const QString& password) {
    FakeAccount& account = m_state.createAccount(username, password);
    return m_state.openSession(account.id);
}

void FakePointsService::route(const QByteArray& method, const QString& pattern, FakeRouteContract contract,
                              Handler handler) {
    m_server.route(method, pattern,
                   [this, method, pattern, contract, handler = std::move(handler)](
                       const FakeHttpRequest& request, const QHash<QString, QString>& params) {
                       if (!request.header("Accept").contains("application/json"))
                           return refuse(406, "not_acceptable");
                       FakeServiceCall call{request, params, m_state, {}};
                       // Body fields are parsed into call.body here, before the session is known.
                       if (auto refusal = checkBody(request, contract, &call.body)) return *refusal;
                       const QByteArray key = request.header("Idempotency-Key");
                       if (contract.idempotencyKeyRequired && key.isEmpty())
                           return refuse(400, "idempotency_key_required");
                       if (!contract.idempotencyKeyRequired && request.hasHeader("Idempotency-Key"))
                           return refuse(400, "unexpected_idempotency_key");
                       if (auto refusal = checkSession(request, contract, m_state, call)) return *refusal;
                       // Routes that do not require a key run their handler on every call.
                       if (!contract.idempotencyKeyRequired) return handler(call);

                       // A key names one request of one account, whatever session
                       // carries it: a retry after signing in again is the same request.
                       const QString replayKey = QString::fromLatin1(method) + u' ' + pattern + u' ' +
                                                 (call.account ? call.account->id : QString()) + u' ' +
                                                 QString::fromUtf8(key);
                       // The stored reply comes back unchanged, refusals made by the handler
                       // included, such as 402. A retry with the same key but a different body
                       // therefore gets the first reply. Refusals from the checks above are never
                       // stored. On an optional route without a session, the account part of the
                       // key is empty.
                       if (auto it = m_idempotentReplies.find(replayKey); it != m_idempotentReplies.end())
                           return it.value();
                       const FakeHttpResponse response = handler(call);
                       m_idempotentReplies.insert(replayKey, response);
                       return response;
                   });
}

void FakePointsService::installCommunityRoutes() {
    using Auth = FakeRouteContract::Auth;
    const QList<F> credential{{"username", T::string}, {"password", T::string},
                              {"installationId", T::string}, {"platform", T::string}};

    // Registration needs a username of 4 to 32 characters: lowercase letters, digits, '.', '_' or
    // '-', starting with a letter or digit. "ab" fails; "alice_1" passes. The password needs at
    // least 8 characters. Login gives the same 401 for an unknown user and a wrong password. Both
    // answer with a new session token. installationId and platform pass the contract but are not
    // read.
    auto authenticate = [this](FakeServiceCall& c, bool registering) {
        const QString username = c.body.value("username").toString();
        const QString password = c.body.value("password").toString();
        FakeAccount* account = m_state.accountByUsername(username);
        if (registering) {
            static const QRegularExpression valid(QStringLiteral("^[a-z0-9][a-z0-9._-]{3,31}$"));
            if (!valid.match(username).hasMatch()) return refuse(400, "invalid_username");
            if (password.size() < 8) return refuse(400, "invalid_password");
            if (account) return refuse(409, "username_taken");
            account = &m_state.createAccount(username, password);
        } else if (!account || !m_state.passwordMatches(*account, password)) {
            return refuse(401, "invalid_login");
        }
        return ok({{"sessionToken", m_state.openSession(account->id)}, {"account", account->toJson()}});
    };
    route("POST", "auth/password/register", {Auth::none, false, credential},
          [authenticate](FakeServiceCall& c) { return authenticate(c, true); });
    route("POST", "auth/password/login", {Auth::none, false, credential},
          [authenticate](FakeServiceCall& c) { return authenticate(c, false); });

    // Revokes only the calling session; its next use gets 401 session_revoked from checkSession.
    route("POST", "auth/logout", {Auth::required, false, std::nullopt}, [](FakeServiceCall& c) {
        c.session->state = FakeSession::State::revoked;
        return ok({});
    });

    route("GET", "account", {Auth::required, false, std::nullopt},
          [](FakeServiceCall& c) { return ok({{"account", c.account->toJson()}}); });

    // The nickname is trimmed and must be 1 to 24 characters. Keeping one's own nickname passes;
    // one held by another account gives 409.
    route("PUT", "account/profile",
          {Auth::required, false, QList<F>{{"nickname", T::string}, {"leaderboardVisible", T::boolean}}},
          [this](FakeServiceCall& c) {
              const QString nickname = c.body.value("nickname").toString().trimmed();
              if (nickname.isEmpty() || nickname.size() > 24) return refuse(400, "invalid_nickname");
              const FakeAccount* holder = m_state.accountByNickname(nickname);
              if (holder && holder != c.account) return refuse(409, "nickname_taken");
              c.account->nickname = nickname;
              c.account->leaderboardVisible = c.body.value("leaderboardVisible").toBool();
              return ok({{"account", c.account->toJson()}});
          });

    const QList<F> lease{{"leaseVersion", T::integer}};
    auto heartbeatReply = [](const FakeServiceCall& c) {
        return ok({{"pointsBalance", c.account->pointsBalance},
                   {"activeSeconds", c.account->activeSeconds},
                   {"leaseVersion", c.session->leaseVersion}});
    };
    // Example: with the session at lease 3, a beat sending 3 earns and the reply shows 4. A beat
    // sending 2 changes nothing and the reply shows 3, which the client sends next. Retries with
    // the same key are replayed and do not earn twice.
    route("POST", "points/heartbeat", {Auth::required, true, lease}, [this, heartbeatReply](FakeServiceCall& c) {
        // Only the holder of the current lease earns; anyone else is handed
        // the current lease and earns from the next beat on.
        if (c.body.value("leaseVersion").toInteger() == c.session->leaseVersion) {
            c.account->activeSeconds += m_state.rules.heartbeatSeconds;
            m_state.book(*c.account, QStringLiteral("heartbeat"), m_state.rules.heartbeatPoints);
            ++c.session->leaseVersion;
        }
        return heartbeatReply(c);
    });
    // Advancing the lease makes the holder's current lease stale, so a later beat with it earns
    // nothing and is handed the new lease. This route takes no key.
    route("POST", "points/heartbeat/stop", {Auth::required, false, lease}, [heartbeatReply](FakeServiceCall& c) {
        if (c.body.value("leaseVersion").toInteger() == c.session->leaseVersion) ++c.session->leaseVersion;
        return heartbeatReply(c);
    });

    route("GET", "points/poker", {Auth::required, false, std::nullopt},
          [this](FakeServiceCall& c) { return ok({{"poker", pokerStatus(m_state, *c.account)}}); });
    // handId must be 1 to 128 characters. A gain is capped at dailyRemaining: with a limit of
    // 1000, 900 won and 250 requested, 100 is applied. A loss is capped at the balance: with 30
    // points and -50 requested, -30 is applied. Only gains add to dailyWon, and a zero result
    // books nothing.
    route("POST", "points/poker/settle", {Auth::required, true, QList<F>{{"handId", T::string}, {"delta", T::integer}}},
          [this](FakeServiceCall& c) {
              const QString handId = c.body.value("handId").toString();
              if (handId.isEmpty() || handId.size() > 128) return refuse(400, "invalid_hand");
              const QJsonObject before = pokerStatus(m_state, *c.account);
              const qint64 requested = c.body.value("delta").toInteger();
              const qint64 applied = requested >= 0 ? std::min(requested, before.value("dailyRemaining").toInteger())
                                                    : std::max(requested, -c.account->pointsBalance);
              if (applied > 0) c.account->pokerDailyWon += applied;
              if (applied != 0) m_state.book(*c.account, QStringLiteral("poker_hand"), applied);
              QJsonObject settlement = pokerStatus(m_state, *c.account);
              settlement.insert("handId", handId);
              settlement.insert("requestedDelta", requested);
              settlement.insert("appliedDelta", applied);
              return ok({{"settlement", settlement}});
          });

    route("GET", "points/shuihu", {Auth::required, false, std::nullopt},
          [this](FakeServiceCall& c) { return ok({{"cards", shuihuStatus(m_state, *c.account)}}); });
    // The daily limit is checked before the balance, so an exhausted day gives 429 even without
    // enough points. isNew is taken before the copy is added. The reward check runs after it, so
    // the 108th new card triggers it within the same draw.
    route("POST", "points/shuihu/draw", {Auth::required, true, std::nullopt}, [this](FakeServiceCall& c) {
        FakeAccount& a = *c.account;
        shuihuStatus(m_state, a);  // rolls the day over
        if (a.shuihuDrawsUsed >= m_state.rules.shuihuDailyLimit) return refuse(429, "daily_draw_limit");
        if (a.pointsBalance < m_state.rules.shuihuDrawCost) return refuse(402, "insufficient_points");
        const qint64 cardId = m_state.nextShuihuCard();
        const bool isNew = copiesOf(a, cardId) == 0;
        m_state.book(a, QStringLiteral("shuihu_draw"), -m_state.rules.shuihuDrawCost, std::nullopt, cardId);
        ++a.shuihuDrawsUsed;
        addCopies(a, cardId, 1);
        const bool rewarded = grantShuihuRewardIfComplete(m_state, a);
        QJsonObject draw = shuihuStatus(m_state, a);
        draw.insert("cardId", cardId);
        draw.insert("isNew", isNew);
        draw.insert("copies", copiesOf(a, cardId));
        draw.insert("cost", m_state.rules.shuihuDrawCost);
        draw.insert("rewardGranted", rewarded);
        draw.insert("rewardAmount", rewarded ? m_state.rules.shuihuReward : 0);
        return ok({{"draw", draw}});
    });

    route("GET", "points/ledger", {Auth::required, false, std::nullopt}, [this](FakeServiceCall& c) {
        // Cursors are opaque to clients; this one holds characters that must
        // survive percent-encoding.
        static const QRegularExpression cursorPattern(QStringLiteral("^page=(\\d+)&of=(.+)$"));
        // This local ok hides the static ok function inside the lambda, which is why the reply at
        // the end is spelled FakePointsService::ok.
        bool ok = false;
        // limit is required and must be 1 to 100. A missing limit becomes an empty string that
        // fails to parse, giving 400 invalid_limit.
        const qint64 limit = c.request.queryValue("limit").value_or(QString()).toLongLong(&ok);
        if (!ok || limit < 1 || limit > 100) return refuse(400, "invalid_limit");
        qint64 offset = 0;
        // The cursor must be "page=N&of=<publicId>" with the caller's own public id; a cursor from
        // another account is refused. The server has already decoded it from the query.
        if (const auto cursor = c.request.queryValue("cursor")) {
            const auto match = cursorPattern.match(*cursor);
            if (!match.hasMatch() || match.captured(2) != c.account->publicId) return refuse(400, "invalid_cursor");
            offset = match.captured(1).toLongLong();
        }
        const QList<FakeLedgerEntry>& ledger = m_state.ledger(c.account->id);
        QJsonArray entries;
        // Example: 45 entries with limit 20 give entries 0–19 and a cursor at page=20, then 20–39,
        // then 40–44 with no nextCursor. A cursor past the end gives an empty list.
        for (qint64 i = offset; i < std::min<qint64>(ledger.size(), offset + limit); ++i)
            entries.append(ledger[i].toJson());
        QJsonObject reply{{"entries", entries}};
        if (offset + limit < ledger.size())
            reply.insert("nextCursor", QStringLiteral("page=%1&of=%2").arg(offset + limit).arg(c.account->publicId));
        return FakePointsService::ok(reply);
    });

    // giftType must be "points" or "card", and exactly the matching amount field must be present.
    // Then come the checks in order: recipient found (404), not the sender (400), and the amount.
    // Points must be 1 to 1,000,000 and no more than the balance. A card id must be 1 to 108 with
    // at least one copy owned. A card gift may complete the recipient's collection and grant the
    // reward.
    route("POST", "points/gifts",
          {Auth::required, true,
           QList<F>{{"recipientNickname", T::string}, {"giftType", T::string},
                    {"points", T::integer, false}, {"cardId", T::integer, false}}},
          [this](FakeServiceCall& c) {
              FakeAccount& sender = *c.account;
              FakeAccount* recipient = m_state.accountByNickname(c.body.value("recipientNickname").toString());
              const QString type = c.body.value("giftType").toString();
              const bool isPoints = type == QLatin1String("points");
              if (!isPoints && type != QLatin1String("card")) return refuse(400, "invalid_body");
              if (c.body.contains(isPoints ? "cardId" : "points") || !c.body.contains(isPoints ? "points" : "cardId"))
                  return refuse(400, "invalid_body");
              if (!recipient) return refuse(404, "recipient_not_found");
              if (recipient == &sender) return refuse(400, "self_gift");
              QJsonObject gift{{"id", m_state.newId("gift")},
                               {"giftType", type},
                               {"recipientNickname", recipient->nickname},
                               {"createdAt", m_state.now().toMSecsSinceEpoch()}};
              bool rewarded = false;
              if (isPoints) {
                  const qint64 points = c.body.value("points").toInteger();
                  if (points < 1 || points > 1000000) return refuse(400, "invalid_gift_points");
                  if (points > sender.pointsBalance) return refuse(402, "insufficient_points");
                  m_state.book(sender, QStringLiteral("gift_points_sent"), -points, recipient->nickname);
                  m_state.book(*recipient, QStringLiteral("gift_points_received"), points, sender.nickname);
                  gift.insert("pointsAmount", points);
              } else {
                  const qint64 cardId = c.body.value("cardId").toInteger();
                  if (cardId < 1 || cardId > 108) return refuse(400, "invalid_card");
                  if (copiesOf(sender, cardId) < 1) return refuse(409, "card_not_owned");
                  addCopies(sender, cardId, -1);
                  addCopies(*recipient, cardId, 1);
                  // Card gifts book zero-point ledger entries on both sides, carrying the card id
                  // and the other party's nickname.
                  m_state.book(sender, QStringLiteral("gift_card_sent"), 0, recipient->nickname, cardId);
                  m_state.book(*recipient, QStringLiteral("gift_card_received"), 0, sender.nickname, cardId);
                  rewarded = grantShuihuRewardIfComplete(m_state, *recipient);
                  gift.insert("cardId", cardId);
                  gift.insert("senderCopies", copiesOf(sender, cardId));
              }
              gift.insert("pointsBalance", sender.pointsBalance);
              gift.insert("recipientRewardGranted", rewarded);
              QJsonObject reply{{"gift", gift}};
              // Only card gifts return the sender's updated collection.
              if (!isPoints) reply.insert("cards", shuihuStatus(m_state, sender));
              return ok(reply);
          });

    // The stable sort keeps the accounts() order among equal balances. Hidden accounts take no
    // rank. Every visible account is ranked, but only the first leaderboardSize rows are listed,
    // and "me" is reported even beyond that. Example: visible balances 50, 50 and 10 with size 2
    // rank 1, 2 and 3; the third appears only as "me". A hidden caller gets no "me".
    route("GET", "leaderboard", {Auth::optional, false, std::nullopt}, [this](FakeServiceCall& c) {
        QList<FakeAccount*> ranked = m_state.accounts();
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const FakeAccount* a, const FakeAccount* b) { return a->pointsBalance > b->pointsBalance; });
        QJsonArray entries;
        qint64 rank = 0;
        std::optional<QJsonObject> me;
        for (const FakeAccount* a : ranked) {
            if (!a->leaderboardVisible) continue;
            ++rank;
            const QJsonObject row = leaderboardRow(*a, rank, c.account);
            if (rank <= m_state.rules.leaderboardSize) entries.append(row);
            if (a == c.account) me = row;
        }
        QJsonObject reply{{"entries", entries}};
        if (me) reply.insert("me", *me);
        return ok(reply);
    });

    // No session is needed. The room must be given and non-empty. Only messages whose expiry is
    // still after now are shown, newest first; messages created at the same time keep their stored
    // order.
    route("GET", "messages", {Auth::none, false, std::nullopt}, [this](FakeServiceCall& c) {
        const auto room = c.request.queryValue("room");
        if (!room || room->isEmpty()) return refuse(400, "invalid_room");
        QList<const FakeMessage*> shown;
        for (const FakeMessage& m : m_state.messages())
            if (m.roomId == *room && m.expiresAt > m_state.now()) shown.append(&m);
        std::stable_sort(shown.begin(), shown.end(),
                         [](const FakeMessage* a, const FakeMessage* b) { return a->createdAt > b->createdAt; });
        QJsonArray messages;
        for (const FakeMessage* m : shown) messages.append(m->toJson());
        return ok({{"messages", messages}});
    });

    // Only the room "brannock" is accepted, and the trimmed text must be 1 to 500 characters. The
    // cooldown is checked before the cost. Example: with a 30-second cooldown and a post 10
    // seconds ago, the reply is a 200 with remainingCooldown 20 and nothing is booked.
    route("POST", "messages", {Auth::required, true, QList<F>{{"roomId", T::string}, {"text", T::string}}},
          [this](FakeServiceCall& c) {
              if (c.body.value("roomId").toString() != QLatin1String("brannock")) return refuse(400, "invalid_room");
              const QString text = c.body.value("text").toString().trimmed();
              if (text.isEmpty() || text.size() > 500) return refuse(400, "invalid_text");
              const QDateTime now = m_state.now();
              const QDateTime last = m_state.lastPostAt().value(c.account->id);
              const qint64 cooldown = m_state.rules.messageCooldownSeconds;
              if (last.isValid() && last.secsTo(now) < cooldown) {
                  // Refusals of this kind come as a success without a message.
                  return ok({{"error", "cooldown"}, {"remainingCooldown", cooldown - last.secsTo(now)}});
              }
              if (c.account->pointsBalance < m_state.rules.messageCost) return refuse(402, "insufficient_points");
              m_state.book(*c.account, QStringLiteral("message_post"), -m_state.rules.messageCost);
              FakeMessage message{m_state.newId("msg"), QStringLiteral("brannock"), c.account->nickname, text, now,
                                  now.addSecs(m_state.rules.messageLifetimeSeconds), authorKey(*c.account), {}};
              m_state.messages().append(message);
              m_state.lastPostAt().insert(c.account->id, now);
              return ok({{"message", message.toJson()}, {"pointsBalance", c.account->pointsBalance}});
          });

    // No session is needed, and expiry is not checked, so an expired message can still be
    // reported. The reason must be one of the listed values and the reporter non-empty. Repeated
    // reports are all appended. The id is the decoded path segment.
    route("POST", "messages/{id}/reports",
          {Auth::none, false, QList<F>{{"reporterId", T::string}, {"reason", T::string}}},
          [this](FakeServiceCall& c) {
              static const QStringList reasons{"spam", "harassment", "personal_information", "scam", "other"};
              const QString reason = c.body.value("reason").toString();
              const QString reporter = c.body.value("reporterId").toString();
              if (!reasons.contains(reason)) return refuse(400, "invalid_reason");
              if (reporter.isEmpty()) return refuse(400, "invalid_reporter");
              for (FakeMessage& m : m_state.messages()) {
                  if (m.id != c.param("id")) continue;
                  m.reports.append({reporter, reason});
                  return ok({});
              }
              return refuse(404, "message_not_found");
          });
}
