/*
 * Draws the card the spider page shows while no game is in play and keeps its texts and buttons in
 * step with the hub and account stores. The constructor lays out a centred column and calls
 * refresh once; each later refresh rewrites the stake and daily lines, relabels and enables the
 * start button, and shows either start or sign-in depending on whether an account is signed in.
 * The paint draws only the card and its shadow; the child widgets draw on top of it.
 */
#include "games/hub/ui/spider_start_panel.h"

#include "community/service/community_account_store.h"
#include "games/hub/game_hub_store.h"
#include "games/hub/ui/game_hub_controls.h"
#include "games/hub/ui/game_hub_style.h"
#include "games/hub/ui/spider_page_values.h"
#include "platform/ui/symbol_view.h"
#include "platform/ui/text_block.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace GameHubStyle;

namespace {

// The card's inner padding; the shadow room below is added to it in the layout margins so content
// stays inside the painted card.
constexpr int kPadH = 46;
constexpr int kPadV = 38;
constexpr double kRadius = 18;
// Room for the shadow around the card.
constexpr int kShadowRoom = 10;

TextBlock* centeredText(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* block = new TextBlock(text, font, color, 3, parent);
    block->setCentered(true);
    return block;
}

} // namespace

SpiderStartPanel::SpiderStartPanel(DunmereGameHubStore& store, CommunityAccountStore& account,
                                   std::function<void()> onOpenCommunity, QWidget* parent)
    : QWidget(parent), m_store(store), m_account(account) {
    auto* column = new QVBoxLayout(this);
    // Each margin is the padding plus the shadow room, since the card itself is inset by the
    // shadow room in paintEvent.
    column->setContentsMargins(kPadH + kShadowRoom, kPadV + kShadowRoom, kPadH + kShadowRoom, kPadV + kShadowRoom);
    column->setSpacing(22);

    column->addWidget(new SymbolView(QStringLiteral("rectangle.stack.fill"), spiderGold(), QSize(64, 64), 58, this), 0,
                      Qt::AlignHCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(8);
    titles->addWidget(centeredText(QStringLiteral("准备挑战四花色蜘蛛纸牌？ / Ready for Spider?"),
                                   GameHubStyle::font(TextStyle::title, QFont::Bold), primary(0.85), this));
    titles->addWidget(centeredText(QStringLiteral("104 张牌 · 8 组 K 到 A · 只有困难模式"),
                                   GameHubStyle::font(TextStyle::body), secondary(), this));
    column->addLayout(titles);

    // Both lines start empty and get their texts in refresh, which also decides the daily line's
    // colour.
    m_stakeLine = centeredText({}, GameHubStyle::font(TextStyle::subheadline), secondary(), this);
    column->addWidget(m_stakeLine);
    m_dailyLine = centeredText({}, GameHubStyle::font(TextStyle::subheadline, QFont::DemiBold), secondary(), this);
    column->addWidget(m_dailyLine);

    // One padding value is shared by both buttons so swapping one for the other does not shift the
    // layout.
    const QMarginsF padding(12, 6, 12, 6);
    m_start = new GameHubButton(GameHubButton::Style::prominent, this);
    m_start->setTint(spiderGold(), spiderInk());
    m_start->setLabelFont(GameHubStyle::font(TextStyle::headline));
    m_start->setPadding(padding);
    m_start->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Starting calls the store directly; whether a game may start is left to the store and to the
    // enabled state set in refresh.
    connect(m_start, &QAbstractButton::clicked, this, [this] { m_store.startNewGame(); });
    column->addWidget(m_start, 0, Qt::AlignHCenter);

    m_signIn = new GameHubButton(GameHubButton::Style::prominent, this);
    m_signIn->setObjectName(QStringLiteral("openCommunity"));  // the name every game page gives its way to sign in
    m_signIn->setLabel(QStringLiteral("登录Kestova账户 / Sign In"), QStringLiteral("person.crop.circle.badge.checkmark"));
    m_signIn->setLabelFont(GameHubStyle::font(TextStyle::headline));
    m_signIn->setPadding(padding);
    m_signIn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The callback is moved into the lambda, and an empty function makes the button do nothing
    // instead of throwing.
    connect(m_signIn, &QAbstractButton::clicked, this, [open = std::move(onOpenCommunity)] {
        if (open) open();
    });
    column->addWidget(m_signIn, 0, Qt::AlignHCenter);

    refresh();
}

void SpiderStartPanel::refresh() {
    m_stakeLine->setText(QStringLiteral("当前档位 %1 分 · 通关奖励 +%2 积分")
                             .arg(m_store.selectedStake())
                             .arg(spiderWinReward(m_store)));
    // With no win left the line turns red and states the daily limit; otherwise it gives wins so
    // far, the limit and what remains, in the secondary colour.
    if (m_store.dailyWinsRemaining() < 1) {
        m_dailyLine->setText(QStringLiteral("今天已赢满 %1 局，请明天再玩 / Come back tomorrow").arg(m_store.dailyWinLimit()));
        m_dailyLine->setColor(red());
    } else {
        m_dailyLine->setText(QStringLiteral("今日胜局 %1 / %2 · 剩余 %3 局")
                                 .arg(m_store.dailyWins())
                                 .arg(m_store.dailyWinLimit())
                                 .arg(m_store.dailyWinsRemaining()));
        m_dailyLine->setColor(secondary());
    }
    // The start label carries the stake it will cost, so it must be rewritten whenever the
    // selected stake changes.
    m_start->setLabel(QStringLiteral("开始新牌局 / Start · −%1 积分").arg(m_store.selectedStake()),
                      QStringLiteral("play.fill"));
    m_start->setEnabled(m_store.canStartNewGame());
    const bool signedIn = m_account.isSignedIn();
    // Exactly one of the two buttons is visible at any time, chosen by the account's sign-in
    // state.
    m_start->setVisible(signedIn);
    m_signIn->setVisible(!signedIn);
}

void SpiderStartPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The card is inset by the shadow room on every side so the shadow, blurred over 7 and offset
    // 3 down, has space inside the widget.
    const QRectF card = QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
    paintShadow(p, card, kRadius, black(0.07), 7, {0, 3});
    p.fillPath(roundedRect(card, kRadius), contentBackground());
}
