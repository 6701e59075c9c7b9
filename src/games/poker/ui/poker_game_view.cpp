/*
 * Builds the poker page: a header of account metrics, the daily gauge and two symbol buttons, then
 * the table with its action bar beside a side panel, a footer, and three full-page overlays on
 * top. The page controller owns the account and the game's flow; each `changed` signal calls
 * refresh, which rewrites the header from the account store and the game, refreshes the action bar
 * and then shows at most one overlay. Deal, retry and refresh go back through the controller, and
 * sign-in through the `onOpenCommunity` callback. The overlays follow the page's size, and the
 * page is masked to a rounded rectangle.
 */
#include "games/poker/ui/poker_game_view.h"

#include "community/service/community_account_store.h"
#include "games/poker/poker_game.h"
#include "games/poker/ui/poker_action_bar.h"
#include "games/poker/ui/poker_daily_gauge.h"
#include "games/poker/ui/poker_keyboard_shortcuts.h"
#include "games/poker/ui/poker_notice_overlay.h"
#include "games/poker/ui/poker_page_controller.h"
#include "games/poker/ui/poker_prominent_button.h"
#include "games/poker/ui/poker_result_overlay.h"
#include "games/poker/ui/poker_score_metric.h"
#include "games/poker/ui/poker_side_panel.h"
#include "games/poker/ui/poker_style.h"
#include "platform/points_text.h"
#include "platform/ui/colored_label.h"
#include "games/poker/ui/poker_table_view.h"
#include "platform/ui/symbols.h"
#include "platform/colors/theme_colors.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace PokerStyle;

namespace {

QColor tintColor(PokerGateTint tint) {
    switch (tint) {
    case PokerGateTint::cyan: return themeColor(ColorRole::cyan);
    case PokerGateTint::orange: return themeColor(ColorRole::orange);
    case PokerGateTint::red: return themeColor(ColorRole::red);
    case PokerGateTint::green: return themeColor(ColorRole::green);
    }
    // Reached only for a value outside the four listed tints, which then falls back to white.
    return Qt::white;
}

// A borderless 30 x 30 symbol button of the header.
class HeaderSymbolButton final : public QAbstractButton {
public:
    explicit HeaderSymbolButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(30, 30);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    void setSymbol(const QString& symbol, const QColor& color) {
        m_symbol = symbol;
        m_color = color;
        update();
    }
    QString symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor c = m_color;
        // A disabled button keeps its colour at 40 % of its alpha.
        if (!isEnabled()) c.setAlphaF(c.alphaF() * 0.4f);
        paintSymbol(p, QRectF(6, 6, 18, 18), m_symbol, c);
    }

private:
    QString m_symbol;
    QColor m_color;
};

// The header's background: black at 24 %.
class HeaderBar final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), black(0.24)); }
};

// Makes a plain filled strip for rules and separators; a width or height of 0 or less leaves that
// side to the layout. Auto-fill is needed for the palette's Window colour to be painted at all.
QWidget* bar(QWidget* parent, int width, int height, const QColor& color) {
    auto* line = new QWidget(parent);
    if (width > 0) line->setFixedWidth(width);
    if (height > 0) line->setFixedHeight(height);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    return line;
}

} // namespace

PokerGameView::PokerGameView(PokerPageController& pageController, std::function<void()> onOpenCommunity,
                             int tableHeight, int playAreaHeight, QWidget* parent)
    : QWidget(parent),
      m_controller(&pageController),
      m_game(pageController.game()),
      m_onOpenCommunity(std::move(onOpenCommunity)) {
    // The page's height is fixed; the caller sizes the table and the play area inside it through
    // `tableHeight` and `playAreaHeight`.
    setFixedHeight(kPageHeight);
    PokerPageController* controller = m_controller;
    // Both lambdas capture the controller pointer, not `this`, and are shared by the action bar,
    // the keyboard shortcuts and the result overlay, so every way to deal asks the same
    // controller.
    const auto canDeal = [controller] { return controller->canDeal(); };
    const auto deal = [controller] { controller->deal(); };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(bar(this, 0, 1, white(0.09)));

    auto* playArea = new QHBoxLayout;
    playArea->setContentsMargins(12, 12, 12, 12);
    playArea->setSpacing(12);
    auto* tableColumn = new QVBoxLayout;
    tableColumn->setSpacing(8);
    m_table = new PokerTableView(m_game, this);
    m_table->setFixedHeight(tableHeight);
    m_actionBar = new PokerActionBar(m_game, canDeal, deal, this);
    m_actionBar->setFixedHeight(70);
    tableColumn->addWidget(m_table);
    tableColumn->addWidget(m_actionBar);
    tableColumn->addStretch();
    // The table column sits in its own widget so the whole column can take a fixed height and
    // align to the top beside the side panel.
    auto* tableHolder = new QWidget(this);
    tableHolder->setLayout(tableColumn);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    tableHolder->setFixedHeight(playAreaHeight);
    m_sidePanel = new PokerSidePanel(m_game, this);
    m_sidePanel->setFixedSize(248, playAreaHeight);
    // Stretch 1 gives the table column all the width left beside the 248-wide side panel.
    playArea->addWidget(tableHolder, 1, Qt::AlignTop);
    playArea->addWidget(m_sidePanel, 0, Qt::AlignTop);
    column->addLayout(playArea);

    auto* footer = coloredLabel(QStringLiteral("Kestova Dunmere积分 · 仅供娱乐 · 不可兑换现金 / Kestova Dunmere points are for "
                                        "entertainment only and have no cash value"),
                         PokerStyle::font(10), white(0.5), this);
    footer->setAlignment(Qt::AlignCenter);
    column->addWidget(footer);
    column->addSpacing(10);
    column->addStretch();

    // Nothing keeps this pointer; the shortcuts use the same deal callbacks as the bar.
    new PokerKeyboardShortcuts(m_game, canDeal, deal, this);
    // The far seat reaches above the table; the page lets it.
    m_table->setSeatLayer(this);

    // The result overlay starts with empty inputs; refreshOverlays fills them once the game has a
    // result.
    m_result = new PokerResultOverlay({}, deal, [controller] { controller->settlePendingHand(); }, this);
    m_pending = new PokerNoticeOverlay(this);
    m_pending->setButton(QStringLiteral("arrow.clockwise"), QStringLiteral("重试结算 / Retry"), PokerStyle::font(13));
    // The pending overlay's one button retries settlement straight on the controller.
    connect(m_pending, &PokerNoticeOverlay::buttonClicked, controller, &PokerPageController::settlePendingHand);
    m_gate = new PokerNoticeOverlay(this);
    // The gate's button reads `m_gateAction` at click time, so one connection serves both the
    // refresh and the sign-in look.
    connect(m_gate, &PokerNoticeOverlay::buttonClicked, this, [this] {
        if (m_gateAction == PokerGateAction::refresh) m_controller->refreshPoints();
        else if (m_gateAction == PokerGateAction::signIn && m_onOpenCommunity) m_onOpenCommunity();
    });
    // Gives the gate its sign-in action and button control before the first gate card arrives.
    setGateAction(PokerGateAction::signIn);
    // All three overlays start hidden; the refresh below shows whichever applies.
    for (QWidget* overlay : std::initializer_list<QWidget*>{m_result, m_pending, m_gate}) overlay->hide();

    connect(controller, &PokerPageController::changed, this, &PokerGameView::refresh);
    refresh();
    // pageShown comes last, once every widget is built and filled by the first refresh.
    controller->pageShown();
}

PokerGameView::~PokerGameView() = default;

QWidget* PokerGameView::makeHeader() {
    auto* header = new HeaderBar(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 5, 12, 5);
    row->setSpacing(0);
    // Each call makes a fresh separator, since one widget can sit in a layout only once.
    const auto separator = [header] { return bar(header, 1, 42, white(0.1)); };

    m_points = new PokerScoreMetric(QStringLiteral("person.crop.circle.fill"), QStringLiteral("账户积分 / Points"),
                                    QString(), Qt::white, header);
    m_wonToday = new PokerScoreMetric(QStringLiteral("chart.line.uptrend.xyaxis"), QStringLiteral("今日赢得 / Won Today"),
                                      QString(), themeColor(ColorRole::green), header);
    m_gauge = new PokerDailyGauge(header);
    m_hand = new PokerScoreMetric(QStringLiteral("rectangle.stack.fill"), QStringLiteral("牌局 / Hand"), QString(),
                                  themeColor(ColorRole::orange), header);
    auto* sound = new HeaderSymbolButton(header);
    connect(sound, &QAbstractButton::clicked, this, [this] { m_game.toggleSound(); });
    m_sound = sound;
    auto* refresh = new HeaderSymbolButton(header);
    connect(refresh, &QAbstractButton::clicked, this, [this] { m_controller->refreshPoints(); });
    refresh->setToolTip(QStringLiteral("同步积分 / Refresh points"));
    m_refresh = refresh;

    // The four metrics share the width equally with stretch 1; the separators and buttons keep
    // their own size.
    row->addWidget(m_points, 1);
    row->addWidget(separator(), 0, Qt::AlignVCenter);
    row->addWidget(m_wonToday, 1);
    row->addWidget(separator(), 0, Qt::AlignVCenter);
    row->addWidget(m_gauge, 1);
    row->addWidget(separator(), 0, Qt::AlignVCenter);
    row->addWidget(m_hand, 1);
    row->addWidget(m_sound, 0, Qt::AlignVCenter);
    row->addWidget(m_refresh, 0, Qt::AlignVCenter);
    return header;
}

void PokerGameView::refresh() {
    const CommunityAccountStore& account = m_controller->account();
    const PokerGame& game = m_game;
    const std::optional<PokerPointsStatus>& status = account.pokerStatus();

    // With no account or no poker status, the values show 0 and the limit falls back to the
    // controller's figure.
    m_points->setValue(formattedPoints(account.account() ? account.account()->pointsBalance : 0));
    m_wonToday->setValue(formattedPoints(status ? status->dailyWon : 0) + QStringLiteral(" / ") +
                         formattedPoints(status ? status->dailyLimit : m_controller->dailyLimitFallback()));
    m_gauge->setValues(m_controller->dailyProgress(), status ? status->dailyRemaining : 0);
    // A hand number of 0 shows READY instead of #0.
    m_hand->setValue(game.handNo() != 0 ? QStringLiteral("#") + QString::number(game.handNo())
                                        : QStringLiteral("READY"));

    // The static casts hold because makeHeader stores only HeaderSymbolButtons in m_sound and
    // m_refresh.
    auto* sound = static_cast<HeaderSymbolButton*>(m_sound);
    if (game.soundOn()) {
        sound->setSymbol(QStringLiteral("speaker.wave.2.fill"), tableGold());
        sound->setToolTip(QStringLiteral("关闭音效 / Mute sound"));
    } else {
        sound->setSymbol(QStringLiteral("speaker.slash.fill"), white(0.45));
        sound->setToolTip(QStringLiteral("开启音效 / Enable sound"));
    }
    auto* refresh = static_cast<HeaderSymbolButton*>(m_refresh);
    refresh->setSymbol(account.isPokerSyncing() ? QStringLiteral("hourglass") : QStringLiteral("arrow.clockwise"),
                       white(0.8));
    // Refresh is enabled only when signed in, not already syncing, and while the game reports
    // finished.
    refresh->setEnabled(account.isSignedIn() && !account.isPokerSyncing() && game.finished());

    m_actionBar->refresh();
    refreshOverlays();
}

void PokerGameView::refreshOverlays() {
    const PokerGame& game = m_game;
    const CommunityAccountStore& account = m_controller->account();
    QWidget* shown = nullptr;
    // Order of priority: a hand result first, then a pending settlement for a signed-in user, then
    // any gate card from the controller; with none of them, all three overlays hide.
    if (game.lastResult()) {
        m_result->setInputs({*game.lastResult(), game.pendingSettlement(), game.settlementMessage(),
                             game.settlementError(), m_controller->canDeal(), m_controller->canRetrySettlement()});
        shown = m_result;
    } else if (game.pendingSettlement() && account.isSignedIn()) {
        const QString title = QStringLiteral("正在恢复牌局结算 / Restoring Settlement");
        if (game.settlementError()) {
            m_pending->setContent(QStringLiteral("exclamationmark.triangle.fill"), themeColor(ColorRole::orange),
                                  title, *game.settlementError());
            m_pending->setControl(PokerNoticeOverlay::Control::button);
            // Retry stays disabled while the controller reports a hand being settled, so a second
            // request cannot start from here.
            m_pending->button()->setEnabled(!m_controller->settlingHandID());
        } else {
            m_pending->setContent(QStringLiteral("arrow.triangle.2.circlepath"), themeColor(ColorRole::cyan), title,
                                  QStringLiteral("上次牌局尚未完成服务器结算，完成前不能开始新牌局。/ The previous hand must "
                                                 "settle before another can begin."));
            m_pending->setControl(PokerNoticeOverlay::Control::spinner);
        }
        shown = m_pending;
    } else if (const std::optional<PokerGateCard> gate = m_controller->gateCard()) {
        m_gate->setContent(gate->symbol, tintColor(gate->tint), gate->title, gate->message);
        setGateAction(gate->action);
        shown = m_gate;
    }
    // Each pass resets the geometry and raises the shown overlay, so it covers the whole page
    // above any sibling, including the table's seat layer.
    for (QWidget* overlay : std::initializer_list<QWidget*>{m_result, m_pending, m_gate}) {
        overlay->setGeometry(rect());
        if (overlay == shown) overlay->raise();
        overlay->setVisible(overlay == shown);
    }
}

void PokerGameView::setGateAction(PokerGateAction action) {
    // The button is made anew only for another look, never under its own
    // click.
    if (action != PokerGateAction::none && action != m_gateButtonLook) {
        m_gateButtonLook = action;
        if (action == PokerGateAction::signIn) {
            m_gate->setButton(QStringLiteral("person.crop.circle.badge.checkmark"),
                              QStringLiteral("前往登录 / Go to Sign In"), PokerStyle::font(13, QFont::DemiBold));
            // The dashboard knows its pages' way to the sign-in form by this name.
            m_gate->button()->setObjectName(QStringLiteral("openCommunity"));
        } else {
            m_gate->setButton(QStringLiteral("arrow.clockwise"), QStringLiteral("同步积分 / Refresh points"),
                              PokerStyle::font(13, QFont::DemiBold));
            m_gate->button()->setObjectName(QStringLiteral("refreshPoints"));
        }
    }
    // The action and control are set on every call; a none action hides the button but keeps its
    // look for when an action returns.
    m_gateAction = action;
    m_gate->setControl(action == PokerGateAction::none ? PokerNoticeOverlay::Control::none
                                                        : PokerNoticeOverlay::Control::button);
}

void PokerGameView::resizeEvent(QResizeEvent*) {
    for (QWidget* overlay : std::initializer_list<QWidget*>{m_result, m_pending, m_gate}) overlay->setGeometry(rect());
    // The mask cuts the children at the rounded corners too; as an integer polygon it has a hard,
    // unantialiased edge.
    QPainterPath shape = roundedRect(QRectF(rect()), 8);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void PokerGameView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, rgb(0.055, 0.065, 0.075));
    background.setColorAt(1, rgb(0.018, 0.022, 0.026));
    p.fillRect(rect(), background);
    // The outline is drawn over the children by the mask's edge; here it
    // marks the page's own edge.
    p.setPen(QPen(white(0.1), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8));
}
