/*
 * Builds and runs the community page: a header card with a Refresh button, the account and
 * leaderboard panels in a two-column grid, then the gift panel and the discussion panel stacked
 * below. setUp creates the page state and the palette and wires the store and defaults signals;
 * the default constructor puts this off until the first showEvent. build() throws away every panel
 * and makes new ones, and runs again whenever the sport-theme default flips. The gift confirmation
 * and the received-gift alert are window-modal dialogs that are opened, updated or closed to
 * follow the state on each account or state change, and their answers go back to the state.
 */
#include "community/page/community_view.h"

#include "platform/colors/theme_colors.h"

#include "community/page/community_account_panel.h"
#include "community/page/community_controls.h"
#include "community/page/community_discussion_panel.h"
#include "community/page/community_gift_center.h"
#include "community/page/community_gift_notice_alert.h"
#include "community/page/community_panel.h"
#include "community/service/community_account_store.h"
#include "community/service/community_message_store.h"
#include "platform/ui/text_styles.h"
#include "platform/user_defaults.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The card across the top of the page.
class HeaderCard final : public QWidget {
public:
    // The palette is copied, so a card keeps the colours it was built with; a theme change
    // replaces the whole card through build().
    HeaderCard(const CommunityPalette& palette, QWidget* parent) : QWidget(parent), m_palette(palette) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_palette.outline(), 1));
        p.setBrush(m_palette.headerFill());
        // The rectangle is inset by half a pixel so the 1-pixel outline falls on whole pixels and
        // is not clipped at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    CommunityPalette m_palette;
};

// The widest the confirm button's text gets before it is cut.
constexpr int kConfirmButtonTextWidth = 480;

bool sportTheme(const UserDefaults& defaults) {
    // A missing key reads as false, which selects the normal theme.
    return defaults.boolValue(QString::fromLatin1(CommunityView::kSportThemeKey)).value_or(false);
}

}  // namespace

CommunityView::CommunityView(QWidget* parent) : QWidget(parent) {
    setObjectName("communityView");
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

CommunityView::CommunityView(CommunityAccountStore& account, CommunityMessageStore* board, UserDefaults& defaults,
                             CommunityPageWait wait, QWidget* parent)
    : CommunityView(parent) {
    // Setting up at once means a later showEvent finds m_state set and never binds the shared
    // store or the standard defaults.
    setUp(account, board, defaults, std::move(wait));
}

void CommunityView::setUp(CommunityAccountStore& account, CommunityMessageStore* board, UserDefaults& defaults,
                          CommunityPageWait wait) {
    m_defaults = &defaults;
    // The state is a child of the view, so it is deleted with the view.
    m_state = new CommunityPageState(account, board, defaults, std::move(wait), this);
    m_palette = CommunityPalette{sportTheme(defaults)};
    // build() must come after m_state and m_palette are set, because every panel it makes takes
    // them.
    build();
    connect(m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(kSportThemeKey)) themeChanged();
    });
    // Dialogs follow both the account store, which holds the received-gift notice, and the page
    // state, which holds the gift confirmation.
    connect(&account, &CommunityAccountStore::changed, this, &CommunityView::presentDialogs);
    connect(m_state, &CommunityPageState::changed, this, &CommunityView::presentDialogs);
    // The Refresh button follows only the board's loading flag.
    connect(&m_state->board(), &CommunityMessageStore::changed, this, &CommunityView::updateButtons);
}

CommunityView::~CommunityView() {
    // The dialogs are the page's; they go with it, and closing them here
    // must not act on the state any more.
    for (QDialog* box : std::initializer_list<QDialog*>{m_confirmation.data(), m_alert.data()}) {
        // A dialog already closed has deleted itself through WA_DeleteOnClose, so its QPointer is
        // null and it is skipped.
        if (!box) continue;
        box->disconnect(this);
        delete box;
    }
}

void CommunityView::showEvent(QShowEvent* event) {
    // m_state is null only for a page built with the default constructor; setUp then runs once,
    // before the base event and appear().
    if (!m_state) setUp(CommunityAccountStore::shared(), new CommunityMessageStore, UserDefaults::standard(), {});
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system; only shows the application asks for start the
    // state's tasks, and hideEvent stops them by the same test.
    if (!event->spontaneous()) m_state->appear();
    // A dialog wanted while the page was hidden opens now, since both present functions return
    // early while the page is not visible.
    presentDialogs();
}

void CommunityView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous() && m_state) m_state->disappear();
}

void CommunityView::themeChanged() {
    const bool sport = sportTheme(*m_defaults);
    // An unchanged theme returns without rebuilding, so writing the same value again costs
    // nothing.
    if (sport == m_palette.sportMode) return;
    m_palette.sportMode = sport;
    build();
}

void CommunityView::build() {
    if (m_content) {
        m_content->hide();
        // deleteLater is used instead of delete, so the old widgets are not destroyed while an
        // event or signal involving them may still be running.
        m_content->deleteLater();
    }
    // Inherited widgets (avatars, controls without a style of their own)
    // take the page's look, not the window's.
    setPalette(themePalette(m_palette.sportMode ? Theme::sport : Theme::normal));
    m_content = new QWidget(this);
    auto* stack = new QVBoxLayout(m_content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);

    m_header = makeHeader(m_content);
    stack->addWidget(m_header);

    auto* grid = new QWidget(m_content);
    grid->setObjectName("communityGrid");
    m_grid = new QGridLayout(grid);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(14);
    m_grid->setVerticalSpacing(14);
    // Two equal columns of at least 280 pixels each, so the account and leaderboard panels share
    // the width evenly.
    for (int column = 0; column < 2; ++column) {
        m_grid->setColumnMinimumWidth(column, 280);
        m_grid->setColumnStretch(column, 1);
    }
    m_accountPanel = new CommunityPanel(QStringLiteral("Kestova Dunmere账户 / Account"),
                                        QStringLiteral("登录、在线积分与公开资料 / Sign in, points & profile"), m_palette, grid);
    m_accountPanel->setObjectName("accountPanel");
    m_account = new CommunityAccountPanel(*m_state, m_palette, m_accountPanel);
    m_accountPanel->contentLayout()->addWidget(m_account);
    m_accountPanel->contentLayout()->addStretch(1);
    m_grid->addWidget(m_accountPanel, 0, 0);

    m_leaderboardPanel = new CommunityPanel(QStringLiteral("积分排名 / Points Leaderboard"),
                                            QStringLiteral("公开资料才会显示 / Public profiles only"), m_palette, grid);
    m_leaderboardPanel->setObjectName("leaderboardPanel");
    // The leaderboard takes only the account store, while the other panels take the whole page
    // state.
    m_leaderboard = new CommunityLeaderboardPanel(m_state->account(), m_palette, m_leaderboardPanel);
    m_leaderboardPanel->contentLayout()->addWidget(m_leaderboard);
    m_leaderboardPanel->contentLayout()->addStretch(1);
    m_grid->addWidget(m_leaderboardPanel, 0, 1);
    stack->addWidget(grid);

    m_giftPanel = new CommunityPanel(
        QStringLiteral("赠送中心 / Gift Center"),
        QStringLiteral("向其他Kestova Dunmere用户赠送积分或水浒卡牌 / Send points or Shuihu cards to another user"), m_palette,
        m_content);
    m_giftPanel->setObjectName("giftPanel");
    m_giftCenter = new CommunityGiftCenter(*m_state, m_palette, m_giftPanel);
    m_giftPanel->contentLayout()->addWidget(m_giftCenter);
    stack->addWidget(m_giftPanel);

    m_discussionPanel = new CommunityPanel(
        QStringLiteral("Kestova Dunmere交流室 / Discussion"),
        QStringLiteral("每次发言 3 积分；请勿发布链接、联系方式或敏感信息 / 3 points per post; keep it safe and useful"),
        m_palette, m_content);
    m_discussionPanel->setObjectName("discussionPanel");
    m_discussion = new CommunityDiscussionPanel(*m_state, m_palette, m_discussionPanel);
    m_discussionPanel->contentLayout()->addWidget(m_discussion);
    stack->addWidget(m_discussionPanel);
    // The trailing stretch keeps the panels at the top when the page is taller than its content.
    stack->addStretch(1);

    m_layout->addWidget(m_content);
    // The new Refresh button gets its enabled state at once instead of waiting for the board's
    // next change.
    updateButtons();
}

QWidget* CommunityView::makeHeader(QWidget* parent) {
    auto* card = new HeaderCard(m_palette, parent);
    card->setObjectName("communityHeader");
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    auto* icon = new SymbolView(QStringLiteral("person.2.fill"), m_palette.accent(), {40, 40}, 18, card);
    icon->setBackdrop(SymbolView::Backdrop::circle, withOpacity(m_palette.accent(), 0.16));
    row->addWidget(icon);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(communityLabel(QStringLiteral("用户交流 / Community"), textStyleFont(TextStyle::title2, QFont::DemiBold),
                                     m_palette.primaryText(), card));
    titles->addWidget(communityLineLabel(
        QStringLiteral("Kestova Dunmere用户社区，交流本机监控与开发体验 / A shared room for Kestova Dunmere users"),
        textStyleFont(TextStyle::caption), m_palette.secondaryText(), card));
    row->addLayout(titles);
    row->addStretch(1);
    m_refresh = new CommunityButton(CommunityButton::Style::bordered, m_palette, m_palette.accent(), card);
    m_refresh->setObjectName("communityRefresh");
    m_refresh->setLabel(QStringLiteral("刷新 / Refresh"), QStringLiteral("arrow.clockwise"));
    connect(m_refresh, &QPushButton::clicked, this, [this] { m_state->refreshAll(); });
    row->addWidget(m_refresh);
    return card;
}

void CommunityView::updateButtons() {
    // m_refresh is null until build() has run once. The button is disabled while the board is
    // loading.
    if (m_refresh) m_refresh->setEnabled(!m_state->board().isLoading());
}

void CommunityView::presentDialogs() {
    presentGiftConfirmation();
    presentGiftNotice();
}

void CommunityView::presentGiftConfirmation() {
    if (!m_state->isConfirmingGift()) {
        // close() makes the box emit finished(). The confirm button is then not the clicked one,
        // so the handler reports a cancel to the state.
        if (m_confirmation) m_confirmation->close();
        return;
    }
    // A hidden page opens no dialog; showEvent calls presentDialogs again when the page appears.
    if (!isVisible()) return;
    if (!m_confirmation) {
        auto* box = new QMessageBox(this);
        box->setObjectName("giftConfirmation");
        // The box deletes itself when closed, and the QPointer then becomes null, so the next
        // confirmation builds a new box.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowTitle(QStringLiteral("确认赠送 / Confirm Gift"));
        box->setText(QStringLiteral("确认赠送 / Confirm Gift"));
        box->setInformativeText(QStringLiteral("赠送后不能撤销 / Gifts cannot be undone"));
        // The confirm text is left empty here and set below on every call, so it follows the
        // form's title while the box is open.
        QPushButton* confirm = box->addButton(QString(), QMessageBox::AcceptRole);
        confirm->setObjectName("giftConfirm");
        QPushButton* cancel = box->addButton(QStringLiteral("取消 / Cancel"), QMessageBox::RejectRole);
        cancel->setObjectName("giftCancel");
        // Cancel is both the default and the escape button, so Enter or Esc cancels instead of
        // giving the gift.
        box->setDefaultButton(cancel);
        box->setEscapeButton(cancel);
        connect(box, &QMessageBox::finished, this, [this, box, confirm] {
            if (box->clickedButton() == confirm)
                m_state->confirmGift();
            else
                m_state->cancelGiftConfirmation();
        });
        m_confirmation = box;
        // open() shows the box window-modal and returns at once; the answer arrives only through
        // finished().
        box->open();
    }
    if (auto* confirm = m_confirmation->findChild<QPushButton*>(QStringLiteral("giftConfirm"))) {
        // The recipient is as typed: shown literally, and cut in the middle
        // rather than stretching the dialog.
        const QString title = m_state->giftForm().confirmationTitle();
        // A title wider than 480 pixels keeps its start and end with an ellipsis between them. The
        // tooltip then holds the full title; it is empty when nothing was cut.
        const QString shown = confirm->fontMetrics().elidedText(title, Qt::ElideMiddle, kConfirmButtonTextWidth);
        confirm->setText(literalButtonText(shown));
        confirm->setToolTip(shown == title ? QString() : title);
    }
}

void CommunityView::presentGiftNotice() {
    const std::optional<CommunityGiftNotice>& notice = m_state->account().receivedGiftNotice();
    if (!notice) {
        if (m_alert) m_alert->close();
        return;
    }
    if (!isVisible()) return;
    if (!m_alert) {
        auto* box = new CommunityGiftNoticeAlert(this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Closing the alert in any way dismisses the notice in the state.
        connect(box, &QDialog::finished, this, [this] { m_state->dismissGiftNotice(); });
        m_alert = box;
        // A null id never equals a notice's id, so a new alert always gets its text set below.
        m_alertNotice = QUuid();
        box->open();
    }
    // Text is set only when a different notice arrives, so repeated presentDialogs calls for the
    // same notice leave the alert untouched.
    if (m_alertNotice != notice->id) {
        m_alertNotice = notice->id;
        m_alert->setText(communityGiftNoticeMessage(*notice));
    }
}
