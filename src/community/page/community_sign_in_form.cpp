/*
 * Keeps the sign-in form's typed username, password, mode and failure text, and sends them to the
 * account store as one password credential. Each setter emits changed() only when its value really
 * differs. The store's signing-in flag is forwarded as changed() too, so a watcher can redraw from
 * the getters after any change. submitSignIn captures the current generation and reset() advances
 * it, so a reply that arrives after a reset is dropped instead of writing into the fresh form.
 * Failures become a two-language text chosen from the service error's kind and code.
 */
#include "community/page/community_sign_in_form.h"

#include "community/service/community_account_store.h"
#include "community/service/community_records.h"

#include <QPointer>

CommunitySignInForm::CommunitySignInForm(CommunityAccountStore& account, UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_account(account), m_defaults(defaults) {
    // Forwarding the store's flag lets watchers re-evaluate canSubmit() when a request starts or
    // ends. canSubmit() reads isSigningIn() from the store, so the form keeps no copy of that
    // flag.
    connect(&m_account, &CommunityAccountStore::isSigningInChanged, this, &CommunitySignInForm::changed);
}

void CommunitySignInForm::setUsername(const QString& username) {
    // An equal value returns early, so setting the same text again emits nothing and causes no
    // redraw.
    if (username == m_username) return;
    m_username = username;
    emit changed();
}

void CommunitySignInForm::setPassword(const QString& password) {
    if (password == m_password) return;
    m_password = password;
    emit changed();
}

void CommunitySignInForm::setRegistering(bool registering) {
    if (registering == m_isRegistering) return;
    m_isRegistering = registering;
    emit changed();
}

void CommunitySignInForm::setFeedback(std::optional<QString> feedback) {
    // std::optional compares presence first and then contents, so clearing an already empty
    // feedback, or setting the same text twice, emits nothing.
    if (feedback == m_feedback) return;
    m_feedback = std::move(feedback);
    emit changed();
}

bool CommunitySignInForm::isSignInFormValid() const {
    return isValidUsername(m_username) && isValidPassword(m_password);
}

bool CommunitySignInForm::isSigningIn() const { return m_account.isSigningIn(); }

bool CommunitySignInForm::canSubmit() const { return isSignInFormValid() && !isSigningIn(); }

// Example: "  Alice " becomes "alice". Only the credential that is sent is normalized; m_username
// keeps what was typed, and validity is checked on the typed text.
QString CommunitySignInForm::normalizedUsername(const QString& typed) { return typed.trimmed().toLower(); }

void CommunitySignInForm::submitSignIn() {
    // A press while the form is invalid, or while the store is already signing in, does nothing
    // and shows no feedback.
    if (!canSubmit()) return;
    const CommunityPasswordCredential credential{normalizedUsername(m_username), m_password,
                                                 CommunityAccountStore::installationIdentifier(m_defaults)};
    // The generation and a guarded pointer are captured so the callback can tell whether the form
    // still exists and whether reset() ran since the request was sent. In either case the result
    // is discarded.
    const quint64 generation = m_generation;
    QPointer<CommunitySignInForm> self(this);
    m_account.signIn(credential, m_isRegistering, [self, generation](CommunityOperationResult<void> result) {
        if (!self || self->m_generation != generation) return;
        // On success only the password is cleared; the username and mode stay. Both members are
        // written directly, so a single changed() covers them.
        if (result) {
            self->m_password.clear();
            self->m_feedback.reset();
            emit self->changed();
        } else {
            self->setFeedback(signInErrorMessage(result.error()));
        }
    });
}

void CommunitySignInForm::reset() {
    ++m_generation;
    m_username.clear();
    m_password.clear();
    m_isRegistering = false;
    m_feedback.reset();
    emit changed();
}

QString CommunitySignInForm::signInErrorMessage(const CommunityOperationError& error) {
    if (!error.serviceError()) return QStringLiteral("登录失败，请稍后重试 / Could not sign in");
    const CommunityServiceError& e = *error.serviceError();
    using Kind = CommunityServiceError::Kind;
    switch (e.kind()) {
    case Kind::server: {
        const QString& code = e.code();
        if (code == QLatin1String("invalid_login")) return QStringLiteral("账号或密码不正确 / Incorrect username or password");
        if (code == QLatin1String("username_unavailable")) return QStringLiteral("该账号已被使用 / Username is already in use");
        if (code == QLatin1String("login_temporarily_locked"))
            return QStringLiteral("尝试次数过多，请 15 分钟后重试 / Too many attempts; try again in 15 minutes");
        if (code == QLatin1String("invalid_username") || code == QLatin1String("invalid_password"))
            return QStringLiteral("账号或密码格式不符合要求 / Username or password does not meet the requirements");
        // A server code not listed above shows its status and code, e.g. status 403 with code "x"
        // gives "403: x" in both language halves.
        const QString detail = QString::number(e.statusCode()) + QStringLiteral(": ") + code;
        return QStringLiteral("服务拒绝登录（") + detail + QStringLiteral("）/ Sign-in rejected (") + detail +
               QStringLiteral(")");
    }
    case Kind::keychain:
        return QStringLiteral("无法保存登录会话，请检查密钥环访问权限 / Could not save the session to the keyring");
    case Kind::transport: return QStringLiteral("无法连接账户服务，请检查网络 / Could not connect to the account service");
    case Kind::requestTimedOut:
        return QStringLiteral("登录请求超时，请检查网络后重试 / Sign-in timed out. Check your connection and try again");
    case Kind::decoding:
    case Kind::invalidResponse:
    // These kinds break out of the switch and get the generic text below it.
    case Kind::invalidToken: break;
    }
    return QStringLiteral("登录失败，请稍后重试 / Could not sign in");
}
