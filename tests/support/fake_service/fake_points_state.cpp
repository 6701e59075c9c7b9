/*
 * Implements the fake service's in-memory state: accounts with salted PBKDF2 password hashes,
 * sessions keyed by random bearer tokens, and a per-account ledger that book() keeps in step with
 * each balance. It also gives JSON forms of accounts, ledger entries and messages. All ids come
 * from one shared counter, so they are unique across prefixes and rise in creation order. Times
 * come from the replaceable clock, so day keys and ledger timestamps follow whatever a test sets
 * with setClock.
 */
#include "support/fake_service/fake_points_state.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace {

// Uses 1000 rounds of SHA-256 and yields a 32-byte key; the same password and salt always give the
// same bytes, which passwordMatches relies on.
QByteArray hashPassword(const QString& password, const QByteArray& salt) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, 1000, 32);
}

// Every byte of the uninitialized buffer is overwritten by the system generator before it is
// returned.
QByteArray randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

}  // namespace

QJsonObject FakeAccount::toJson() const {
    return {{"id", id},
            {"nickname", nickname},
            {"pointsBalance", pointsBalance},
            {"pointsEarnedTotal", pointsEarnedTotal},
            {"leaderboardVisible", leaderboardVisible}};
}

QJsonObject FakeLedgerEntry::toJson() const {
    QJsonObject o{{"id", id},
                  {"kind", kind},
                  {"amount", amount},
                  {"balanceAfter", balanceAfter},
                  {"createdAt", createdAt.toMSecsSinceEpoch()}};
    // Absent optionals are left out of the object entirely rather than written as null.
    if (peerNickname) o.insert("peerNickname", *peerNickname);
    if (cardId) o.insert("cardId", *cardId);
    return o;
}

QJsonObject FakeMessage::toJson() const {
    QJsonObject o{{"id", id},
                  {"roomId", roomId},
                  {"text", text},
                  {"createdAt", createdAt.toMSecsSinceEpoch()},
                  {"expiresAt", expiresAt.toMSecsSinceEpoch()},
                  {"authorKey", authorKey}};
    if (nickname) o.insert("nickname", *nickname);
    return o;
}

FakePointsState::FakePointsState() : m_clock([] { return QDateTime::currentDateTimeUtc(); }) {}

// Converts to UTC first, so a clock that returns local time still keys the day by its UTC date.
QString FakePointsState::dayKey() const {
    return now().toUTC().date().toString(Qt::ISODate);
}

// Midnight UTC at the start of the next day, which is the moment dayKey() changes.
QDateTime FakePointsState::dayResetsAt() const {
    return QDateTime(now().toUTC().date().addDays(1), QTime(0, 0), Qt::UTC);
}

FakeAccount& FakePointsState::createAccount(const QString& username, const QString& password) {
    FakeAccount account;
    account.id = newId("acct");
    account.publicId = newId("pub");
    account.username = username;
    account.nickname = username;
    account.passwordSalt = randomBytes(16);
    account.passwordHash = hashPassword(password, account.passwordSalt);
    // Holding each account behind a unique_ptr keeps its address fixed as the vector grows, so the
    // returned reference and lookup pointers stay valid.
    m_accounts.push_back(std::make_unique<FakeAccount>(std::move(account)));
    FakeAccount& stored = *m_accounts.back();
    // A bonus of zero or less writes no ledger entry.
    if (rules.signupBonus > 0) book(stored, QStringLiteral("signup_bonus"), rules.signupBonus);
    return stored;
}

// Linear scan that returns the first match, or null when there is none.
FakeAccount* FakePointsState::accountById(const QString& id) {
    for (const auto& a : m_accounts)
        if (a->id == id) return a.get();
    return nullptr;
}

FakeAccount* FakePointsState::accountByUsername(const QString& username) {
    for (const auto& a : m_accounts)
        if (a->username == username) return a.get();
    return nullptr;
}

FakeAccount* FakePointsState::accountByNickname(const QString& nickname) {
    for (const auto& a : m_accounts)
        if (a->nickname == nickname) return a.get();
    return nullptr;
}

bool FakePointsState::passwordMatches(const FakeAccount& account, const QString& password) const {
    return hashPassword(password, account.passwordSalt) == account.passwordHash;
}

QList<FakeAccount*> FakePointsState::accounts() {
    QList<FakeAccount*> all;
    for (const auto& a : m_accounts) all.append(a.get());
    return all;
}

QString FakePointsState::openSession(const QString& accountId) {
    FakeSession session;
    // 24 random bytes in URL-safe base64 without padding give a 32-character token.
    session.token = QString::fromLatin1(randomBytes(24).toBase64(QByteArray::Base64UrlEncoding |
                                                                 QByteArray::OmitTrailingEquals));
    session.accountId = accountId;
    m_sessions.insert(session.token, session);
    return session.token;
}

FakeSession* FakePointsState::session(const QString& token) {
    auto it = m_sessions.find(token);
    // The pointer points into the hash and can be invalidated by later inserts into m_sessions.
    return it == m_sessions.end() ? nullptr : &it.value();
}

void FakePointsState::book(FakeAccount& account, const QString& kind, qint64 amount,
                           std::optional<QString> peerNickname, std::optional<qint64> cardId) {
    account.pointsBalance += amount;
    // Only positive amounts whose kind does not start with "gift_" count as earned; for example,
    // "signup_bonus" 5000 raises both balance and total by 5000, while a 200-point "gift_" credit
    // raises only the balance.
    if (amount > 0 && !kind.startsWith(QLatin1String("gift_"))) account.pointsEarnedTotal += amount;
    FakeLedgerEntry entry{newId("led"), kind, amount, account.pointsBalance, now(), std::move(peerNickname),
                          cardId};
    // Prepending keeps the ledger newest first.
    m_ledgers[account.id].prepend(entry);
}

qint64 FakePointsState::nextShuihuCard() {
    // Scripted cards are used first in, first out; after that, draws are uniform over 1 to 108,
    // since the upper bound is exclusive.
    if (!m_scriptedShuihuCards.isEmpty()) return m_scriptedShuihuCards.takeFirst();
    return QRandomGenerator::global()->bounded(1, 109);
}

QString FakePointsState::newId(const char* prefix) {
    // With the counter at 7, newId("acct") returns "acct_7" and leaves the counter at 8.
    return QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(m_nextId++);
}
