#pragma once

#include "community/page/community_palette.h"

#include <QWidget>

class CommunityButton;
class ProgressMark;
class CommunitySegmentedPicker;
class CommunitySignInForm;
class QLabel;
class QLineEdit;

// The sign-in form of the account panel: sign in or create an account with
// a username and a password. It shows the form state kept by the page
// (CommunitySignInForm) and sends through it.
class CommunitySignInButton final : public QWidget {
    Q_OBJECT
public:
    CommunitySignInButton(CommunitySignInForm& form, QColor tint, const CommunityPalette& palette,
                          QWidget* parent = nullptr);

    CommunitySegmentedPicker* modePicker() const { return m_mode; }
    QLineEdit* usernameField() const { return m_username; }
    QLineEdit* passwordField() const { return m_password; }
    CommunityButton* submitButton() const { return m_submit; }
    QWidget* progressIndicator() const;
    // The failure text; empty when none is shown.
    QString feedbackText() const;

private:
    void refresh();

    CommunitySignInForm& m_form;
    CommunitySegmentedPicker* m_mode;
    QLineEdit* m_username;
    QLineEdit* m_password;
    CommunityButton* m_submit;
    ProgressMark* m_progress;
    QLabel* m_feedback;
};
