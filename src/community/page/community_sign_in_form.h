#pragma once

#include "community/service/community_operation_result.h"

#include <QObject>
#include <QString>

#include <optional>

class CommunityAccountStore;
class UserDefaults;

// The state and rules of the sign-in form: what the user typed, whether the
// form may be sent, and the failure text of the last attempt. The widget
// (CommunitySignInButton) shows it; the account store does the signing in.
class CommunitySignInForm final : public QObject {
    Q_OBJECT
public:
    // `defaults` holds the installation identifier the credential carries.
    CommunitySignInForm(CommunityAccountStore& account, UserDefaults& defaults, QObject* parent = nullptr);

    const QString& username() const { return m_username; }
    const QString& password() const { return m_password; }
    bool isRegistering() const { return m_isRegistering; }
    const std::optional<QString>& feedback() const { return m_feedback; }

    void setUsername(const QString& username);
    void setPassword(const QString& password);
    void setRegistering(bool registering);

    // Both fields pass the service's checks as typed.
    bool isSignInFormValid() const;
    // A sign-in or registration runs at the store.
    bool isSigningIn() const;
    // Whether the submit button is enabled.
    bool canSubmit() const;
    // Sends the form when it may be sent; the mode is read at this moment,
    // so switching it while the request runs changes nothing.
    void submitSignIn();
    // Back to an empty form in sign-in mode; an attempt still under way
    // reports to nobody.
    void reset();

    // The text shown for a failed attempt.
    static QString signInErrorMessage(const CommunityOperationError& error);
    // The username as the service expects it: trimmed and lower-cased.
    static QString normalizedUsername(const QString& typed);

signals:
    void changed();

private:
    void setFeedback(std::optional<QString> feedback);

    CommunityAccountStore& m_account;
    UserDefaults& m_defaults;
    QString m_username;
    QString m_password;
    bool m_isRegistering = false;
    std::optional<QString> m_feedback;
    // Advanced by reset(), so an earlier form's attempt cannot write here.
    quint64 m_generation = 0;
};
