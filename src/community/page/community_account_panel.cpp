/*
 * Builds the community page's account panel and leaderboard panel from the page state and the
 * account store. The account panel keeps one body widget above a permanent error line and rebuilds
 * that body only when the page state's panel mode changes; every other change of the store or the
 * page state only refreshes the texts, colours and controls inside it. The leaderboard panel
 * rebuilds its rows from the store's first entries, but only when what it would show differs from
 * what it last built. Both panels listen to the store's changed signal and refresh once on
 * construction, so they show the current state from the start.
 */
#include "community/page/community_account_panel.h"

#include "community/page/community_controls.h"
#include "community/page/community_panel.h"
#include "community/page/community_sign_in_button.h"
#include "community/service/community_account_store.h"
#include "platform/ui/progress_mark.h"
#include "platform/ui/symbols.h"
#include "platform/ui/text_styles.h"
#include "platform/ui/wrapping_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CommunityAccountPanel::CommunityAccountPanel(CommunityPageState& state, const CommunityPalette& palette,
                                             QWidget* parent)
    : QWidget(parent), m_state(state), m_palette(palette), m_mode(state.accountPanelMode()) {
    // The stack holds the mode's body at index 0 and the error line after it.
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(12);
    m_error = new CommunityFeedback(QString(), CommunityPalette::red(), this);
    m_error->setObjectName("accountError");
    m_stack->addWidget(m_error);
    // The body must exist before refresh runs, since refresh fills its labels.
    rebuildBody();

    CommunityAccountStore& account = m_state.account();
    connect(&account, &CommunityAccountStore::changed, this, &CommunityAccountPanel::refresh);
    // Page-state changes such as the edited nickname or a mode switch reach the panel through this
    // second connection.
    connect(&m_state, &CommunityPageState::changed, this, &CommunityAccountPanel::refresh);
    refresh();
}

// Deletes the old body and clears every pointer into it first, so accessors and refresh never
// reach widgets of a previous mode; each make function then sets only the pointers of its own
// mode.
void CommunityAccountPanel::rebuildBody() {
    delete m_body;
    m_signIn = nullptr;
    m_avatar = nullptr;
    m_nickname = nullptr;
    m_status = m_points = m_active = nullptr;
    m_nicknameField = nullptr;
    m_save = m_signOut = nullptr;
    m_visibility = nullptr;
    switch (m_mode) {
    case CommunityAccountPanelMode::restoring: m_body = makeRestoring(); break;
    case CommunityAccountPanelMode::signedIn: m_body = makeSignedIn(); break;
    case CommunityAccountPanelMode::signedOut: m_body = makeSignedOut(); break;
    }
    // Inserted at index 0 so the body stays above the error line.
    m_stack->insertWidget(0, m_body);
}

QWidget* CommunityAccountPanel::makeRestoring() {
    auto* body = new QWidget(this);
    body->setObjectName("accountRestoring");
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new ProgressMark(ProgressMark::Style::spokes, m_palette.secondaryText(), body));
    row->addWidget(communityLabel(QStringLiteral("正在恢复账户 / Restoring account"), textStyleFont(TextStyle::caption),
                                  m_palette.secondaryText(), body));
    row->addStretch(1);
    return body;
}

QWidget* CommunityAccountPanel::makeSignedOut() {
    auto* body = new QWidget(this);
    body->setObjectName("accountSignedOut");
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    auto* intro = communityLabel(QStringLiteral("登录后，应用保持运行时可累计积分；每次发言消耗 3 积分。"),
                                 textStyleFont(TextStyle::callout), m_palette.primaryText(), body);
    intro->setWordWrap(true);
    stack->addWidget(intro);
    auto* english = communityLabel(
        QStringLiteral("Sign in to earn points while Kestova Dunmere is active and join the discussion."),
        textStyleFont(TextStyle::caption), m_palette.secondaryText(), body);
    english->setWordWrap(true);
    stack->addWidget(english);
    // The sign-in button works on the page state's sign-in form, so its progress survives a
    // rebuild of this body.
    m_signIn = new CommunitySignInButton(m_state.signInForm(), m_palette.accent(), m_palette, body);
    stack->addWidget(m_signIn);
    return body;
}

QWidget* CommunityAccountPanel::makeSignedIn() {
    auto* body = new QWidget(this);
    body->setObjectName("accountSignedIn");
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    auto* identity = new QHBoxLayout;
    identity->setSpacing(10);
    // Created with an empty name; refresh sets the user's nickname.
    m_avatar = new CommunityAvatar(QString(), m_palette.accent(), 34, body);
    identity->addWidget(m_avatar);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    // The user's own name in full: over as many lines as it needs.
    m_nickname = new WrappingLabel(QString(), textStyleFont(TextStyle::headline), m_palette.primaryText(), body);
    m_nickname->setObjectName("accountNickname");
    names->addWidget(m_nickname);
    m_status = communityLabel(QString(), textStyleFont(TextStyle::caption2), m_palette.secondaryText(), body);
    m_status->setObjectName("accountStatus");
    names->addWidget(m_status);
    identity->addLayout(names);
    identity->addStretch(1);
    auto* balance = new QVBoxLayout;
    balance->setSpacing(1);
    m_points = communityLabel(QString(), textStyleFont(TextStyle::title2, QFont::Bold), m_palette.goldText(), body);
    m_points->setObjectName("accountPoints");
    balance->addWidget(m_points, 0, Qt::AlignRight);
    balance->addWidget(communityLabel(QStringLiteral("积分 / Points"), textStyleFont(TextStyle::caption2),
                                      m_palette.secondaryText(), body),
                       0, Qt::AlignRight);
    identity->addLayout(balance);
    stack->addLayout(identity);

    stack->addWidget(new HairlineDivider(m_palette.outline(), Qt::Horizontal, body));

    auto* editor = new QHBoxLayout;
    editor->setSpacing(8);
    m_nicknameField = new QLineEdit(body);
    m_nicknameField->setObjectName("profileNickname");
    m_nicknameField->setPlaceholderText(QStringLiteral("昵称 / Nickname"));
    styleCommunityTextField(m_nicknameField, m_palette);
    // Each keystroke goes to the page state; refresh then compares the state's nickname with the
    // field before writing it back.
    connect(m_nicknameField, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.setNickname(text); });
    // Return saves as the checkmark button does, through the same page-state call.
    connect(m_nicknameField, &QLineEdit::returnPressed, this, [this] { m_state.saveProfile(); });
    editor->addWidget(m_nicknameField, 1);
    m_save = new CommunityButton(CommunityButton::Style::prominent, m_palette, m_palette.accent(), body);
    m_save->setObjectName("profileSave");
    m_save->setLabel(QString(), QStringLiteral("checkmark"));
    m_save->setToolTip(QStringLiteral("保存资料 / Save profile"));
    connect(m_save, &QPushButton::clicked, this, [this] { m_state.saveProfile(); });
    editor->addWidget(m_save);
    stack->addLayout(editor);

    m_visibility = new CommunitySwitch(QStringLiteral("在排行榜公开昵称和积分 / Show profile on leaderboard"), m_palette, body);
    m_visibility->setObjectName("profileVisibility");
    connect(m_visibility, &QAbstractButton::toggled, this, [this](bool on) { m_state.setLeaderboardVisible(on); });
    stack->addWidget(m_visibility);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(communitySymbolLabel(QStringLiteral("clock"), QString(), textStyleFont(TextStyle::caption2),
                                  m_palette.secondaryText(), &m_active, body));
    m_active->setObjectName("accountActive");
    bottom->addStretch(1);
    m_signOut = new CommunityButton(CommunityButton::Style::borderless, m_palette, m_palette.redText(), body);
    m_signOut->setObjectName("signOut");
    m_signOut->setLabel(QStringLiteral("退出 / Sign out"), QStringLiteral("rectangle.portrait.and.arrow.right"));
    connect(m_signOut, &QPushButton::clicked, this, [this] { m_state.signOut(); });
    bottom->addWidget(m_signOut);
    stack->addLayout(bottom);
    return body;
}

void CommunityAccountPanel::refresh() {
    const CommunityAccountStore& account = m_state.account();
    const CommunityAccountPanelMode mode = m_state.accountPanelMode();
    // A mode change rebuilds the body before anything else, so the pointers used below belong to
    // the current mode.
    if (mode != m_mode) {
        m_mode = mode;
        rebuildBody();
    }
    m_error->setText(account.errorText().value_or(QString()));
    // The error line is shown only while the store has an error text, in every mode.
    m_error->setVisible(account.errorText().has_value());
    // Signed out, restoring, or signed in with no account loaded yet: only the error line needs
    // updating.
    if (m_mode != CommunityAccountPanelMode::signedIn || !account.account()) return;

    const CommunityAccount& user = *account.account();
    m_avatar->setName(user.nickname);
    m_nickname->setText(user.nickname);
    const bool earning = account.isAccruing();
    m_status->setText(earning ? QStringLiteral("在线积分累计中 / Earning while active")
                              : QStringLiteral("积分暂停 / Points paused"));
    QPalette colours = m_status->palette();
    // Green text marks that points are accruing; otherwise the secondary colour is used.
    colours.setColor(QPalette::WindowText, earning ? m_palette.greenText() : m_palette.secondaryText());
    m_status->setPalette(colours);
    m_points->setText(QString::number(user.pointsBalance));
    // Writing only on a difference keeps the cursor and undo history while the user types, since
    // QLineEdit::setText resets both.
    if (m_nicknameField->text() != m_state.nickname()) m_nicknameField->setText(m_state.nickname());
    m_save->setEnabled(m_state.canSaveProfile());
    if (m_visibility->isChecked() != m_state.leaderboardVisible()) {
        // Blocks toggled so setting the switch from the state does not send the same value back
        // through setLeaderboardVisible.
        const QSignalBlocker quiet(m_visibility);
        m_visibility->setChecked(m_state.leaderboardVisible());
    }
    // Whole minutes by integer division: 125 active seconds show as "2".
    const QString minutes = QString::number(account.activeSeconds() / 60);
    m_active->setText(QStringLiteral("在线 ") + minutes + QStringLiteral(" 分钟 / Active ") + minutes + QStringLiteral("m"));
}

CommunityLeaderboardPanel::CommunityLeaderboardPanel(CommunityAccountStore& account, const CommunityPalette& palette,
                                                     QWidget* parent)
    : QWidget(parent), m_account(account), m_palette(palette) {
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    connect(&m_account, &CommunityAccountStore::changed, this, &CommunityLeaderboardPanel::refresh);
    refresh();
}

void CommunityLeaderboardPanel::refresh() {
    // Takes at most shownEntries entries; a shorter leaderboard is taken whole.
    const QList<CommunityLeaderboardEntry> shown = m_account.leaderboard().mid(0, shownEntries);
    const bool restoring = m_account.isRestoring();
    // Skips the rebuild when the entries match what was built last. The restoring flag matters
    // only when the list is empty, since it only picks between the spinner and the empty notice;
    // with rows showing, a change in it alone changes nothing.
    if (m_built && shown == m_shown && (!shown.isEmpty() || restoring == m_shownRestoring)) return;
    m_built = true;
    m_shown = shown;
    m_shownRestoring = restoring;
    // Deleting the old body also removes it from m_stack, so the new body added below is the only
    // one.
    delete m_body;
    m_rows.clear();
    m_empty = nullptr;
    m_progress = nullptr;
    m_body = new QWidget(this);
    auto* stack = new QVBoxLayout(m_body);
    stack->setContentsMargins(0, 0, 0, 0);
    if (!shown.isEmpty()) {
        m_body->setObjectName("leaderboardRows");
        stack->setSpacing(7);
        for (const CommunityLeaderboardEntry& entry : shown) {
            QWidget* row = makeRow(entry);
            stack->addWidget(row);
            m_rows.append(row);
        }
    } else {
        m_body->setObjectName("leaderboardEmpty");
        stack->setSpacing(10);
        // Keeps the empty state about as tall as a list of rows, so the panel does not jump when
        // entries arrive.
        m_body->setMinimumHeight(130);
        if (restoring) {
            m_progress = new ProgressMark(ProgressMark::Style::spokes, m_palette.secondaryText(), m_body);
            stack->addWidget(m_progress);
        } else {
            m_empty = communityLabel(QStringLiteral("暂时没有公开排名 / No public rankings yet"),
                                     textStyleFont(TextStyle::callout), m_palette.secondaryText(), m_body);
            stack->addWidget(m_empty);
        }
        stack->addStretch(1);
    }
    m_stack->addWidget(m_body);
}

QWidget* CommunityLeaderboardPanel::makeRow(const CommunityLeaderboardEntry& entry) {
    auto* row = new QWidget(m_body);
    row->setObjectName("leaderboardRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->setSpacing(10);
    auto* rank = communityLabel(QString::number(entry.rank), textStyleFont(TextStyle::caption, QFont::Bold),
                                entry.rank <= 3 ? m_palette.goldText() : m_palette.secondaryText(), row);
    rank->setObjectName("rank");
    rank->setFixedWidth(20);
    layout->addWidget(rank);
    // The user's own row has the accent-coloured avatar and a demibold name; other rows use green
    // and normal weight.
    auto* avatar = new CommunityAvatar(entry.nickname, entry.isCurrentUser ? m_palette.accent() : CommunityPalette::green(),
                                       25, row);
    avatar->setObjectName("avatar");
    layout->addWidget(avatar);
    // A one-line label that cuts a long nickname instead of widening the row.
    auto* name = communityLineLabel(entry.nickname,
                                    textStyleFont(TextStyle::callout, entry.isCurrentUser ? QFont::DemiBold : QFont::Normal),
                                    m_palette.primaryText(), row);
    name->setObjectName("nickname");
    // The name takes all spare width, pushing the points to the right edge.
    layout->addWidget(name, 1);
    auto* points = communityLabel(QString::number(entry.pointsBalance),
                                  textStyleFont(TextStyle::callout, QFont::DemiBold), m_palette.goldText(), row);
    points->setObjectName("points");
    layout->addWidget(points);
    return row;
}
