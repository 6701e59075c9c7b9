/*
 * Shows a CommunitySignInForm and feeds it: user edits and presses go into the form's setters and
 * submitSignIn, and the form's changed signal calls refresh, which writes the form's state back
 * into every control. The form is the single source of truth. Fields listen to textEdited, which
 * fires only for typing, so refresh's own setText does not send values back. The form is held by
 * reference and must outlive this widget.
 */
#include "community/page/community_sign_in_button.h"

#include "community/page/community_controls.h"
#include "community/page/community_sign_in_form.h"
#include "community/service/community_account_store.h"
#include "platform/ui/progress_mark.h"
#include "platform/ui/text_styles.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kFieldWidth = 330;
constexpr int kRulesWidth = 360;
constexpr int kNarrowestWidth = 280;

}  // namespace

CommunitySignInButton::CommunitySignInButton(CommunitySignInForm& form, QColor tint, const CommunityPalette& palette,
                                             QWidget* parent)
    : QWidget(parent), m_form(form) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);

    m_mode = new CommunitySegmentedPicker({{QStringLiteral("登录 / Sign in"), {}}, {QStringLiteral("注册 / Create"), {}}},
                                          palette, this);
    m_mode->setObjectName("signInMode");
    m_mode->setMaximumWidth(kFieldWidth);
    // Index 1 is the create-account segment, matching refresh's setCurrent mapping.
    connect(m_mode, &CommunitySegmentedPicker::chosen, this, [this](int index) { m_form.setRegistering(index == 1); });
    stack->addWidget(m_mode);

    m_username = new QLineEdit(this);
    m_username->setObjectName("signInUsername");
    m_username->setPlaceholderText(QStringLiteral("Kestova账号 / Kestova username"));
    m_username->setMaximumWidth(kFieldWidth);
    styleCommunityTextField(m_username, palette);
    connect(m_username, &QLineEdit::textEdited, this, [this](const QString& text) { m_form.setUsername(text); });
    // Return submits directly, whatever the submit button's enabled state.
    connect(m_username, &QLineEdit::returnPressed, this, [this] { m_form.submitSignIn(); });
    stack->addWidget(m_username);

    m_password = new QLineEdit(this);
    m_password->setObjectName("signInPassword");
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("密码 / Password"));
    m_password->setMaximumWidth(kFieldWidth);
    styleCommunityTextField(m_password, palette);
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString& text) { m_form.setPassword(text); });
    connect(m_password, &QLineEdit::returnPressed, this, [this] { m_form.submitSignIn(); });
    stack->addWidget(m_password);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_submit = new CommunityButton(CommunityButton::Style::prominent, palette, tint, this);
    m_submit->setObjectName("signInSubmit");
    connect(m_submit, &QPushButton::clicked, this, [this] { m_form.submitSignIn(); });
    row->addWidget(m_submit);
    // The spinner sits beside the button and is shown only while the form reports a sign-in in
    // progress.
    m_progress = new ProgressMark(ProgressMark::Style::spokes, palette.secondaryText(), this);
    row->addWidget(m_progress);
    row->addStretch(1);
    stack->addLayout(row);

    auto* rules = communityLabel(QStringLiteral("账号 4–32 位，可使用字母、数字、点、横线或下划线；密码至少 8 位并包含字母和数字。\n"
                                                "Username: 4–32 letters, numbers, dots, hyphens or underscores. "
                                                "Password: at least 8 characters with letters and numbers."),
                                 textStyleFont(TextStyle::caption2), palette.secondaryLabel(), this);
    rules->setObjectName("signInRules");
    rules->setWordWrap(true);
    rules->setMaximumWidth(kRulesWidth);
    // The panels around do not pass the height a wrapped text asks for at
    // its width down to it; it claims the height it needs in the narrowest
    // column the page makes.
    rules->setMinimumHeight(rules->heightForWidth(kNarrowestWidth));
    stack->addWidget(rules);

    m_feedback = communityLabel(QString(), textStyleFont(TextStyle::caption2), CommunityPalette::red(), this);
    m_feedback->setObjectName("signInFeedback");
    m_feedback->setWordWrap(true);
    stack->addWidget(m_feedback);

    connect(&m_form, &CommunitySignInForm::changed, this, &CommunitySignInButton::refresh);
    // The first refresh shows the form's current state without waiting for a change.
    refresh();
}

QWidget* CommunitySignInButton::progressIndicator() const { return m_progress; }

// A hidden label reads as no feedback even if it still holds old text.
QString CommunitySignInButton::feedbackText() const { return m_feedback->isHidden() ? QString() : m_feedback->text(); }

void CommunitySignInButton::refresh() {
    const bool registering = m_form.isRegistering();
    // The picker follows the form, so a reset of the form also moves the picker back.
    m_mode->setCurrent(registering ? 1 : 0);
    // Only text the form does not hold yet is written, so typing keeps its cursor.
    if (m_username->text() != m_form.username()) m_username->setText(m_form.username());
    if (m_password->text() != m_form.password()) m_password->setText(m_form.password());
    if (registering)
        m_submit->setLabel(QStringLiteral("创建并登录 / Create account"), QStringLiteral("person.badge.plus"));
    else
        m_submit->setLabel(QStringLiteral("登录 / Sign in"), QStringLiteral("person.crop.circle.badge.checkmark"));
    // The button is enabled only while the form reports it can submit.
    m_submit->setEnabled(m_form.canSubmit());
    m_progress->setVisible(m_form.isSigningIn());
    m_feedback->setText(m_form.feedback().value_or(QString()));
    // Height is reserved only for non-empty text, measured at the narrowest column like the rules.
    // Visibility follows has_value, so feedback set to an empty string shows but takes no reserved
    // height.
    m_feedback->setMinimumHeight(m_feedback->text().isEmpty() ? 0 : m_feedback->heightForWidth(kNarrowestWidth));
    m_feedback->setVisible(m_form.feedback().has_value());
}
