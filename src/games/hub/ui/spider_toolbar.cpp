/*
 * Builds and updates the spider page's control column: the stake picker, sync, undo, deal and new
 * game. The constructor wires each button straight to a store operation, except new game, which
 * only emits newGameRequested for the page to handle. Refresh rereads the store and sets every
 * label, enabled state and visibility, so it must run after each store change; chooseStake calls
 * it itself after every pick.
 */
#include "games/hub/ui/spider_toolbar.h"

#include "games/hub/game_hub_store.h"
#include "games/hub/ui/game_hub_controls.h"
#include "games/hub/ui/game_hub_style.h"
#include "games/hub/ui/spider_page_values.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace GameHubStyle;

SpiderToolbar::SpiderToolbar(DunmereGameHubStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);

    auto* picker = new QHBoxLayout;
    picker->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("档位"), this);
    title->setFont(GameHubStyle::font(TextStyle::body));
    picker->addWidget(title);
    m_stake = new QComboBox(this);
    m_stake->setFont(GameHubStyle::font(TextStyle::body));
    m_stake->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // activated fires only on a user's choice, not on setCurrentIndex, so refresh selecting the
    // current stake does not call chooseStake again.
    connect(m_stake, &QComboBox::activated, this, &SpiderToolbar::chooseStake);
    picker->addWidget(m_stake, 1);
    column->addLayout(picker);

    m_sync = new GameHubButton(GameHubButton::Style::bordered, this);
    m_sync->setLabel(QStringLiteral("同步牌局 / Sync"), QStringLiteral("arrow.clockwise"));
    // The accessible name includes the sync host, computed once here from the store.
    m_sync->setAccessibleName(QStringLiteral("与 ") + spiderServiceHost(store) + QStringLiteral(" 同步积分和牌局"));
    connect(m_sync, &QAbstractButton::clicked, this, [this] { m_store.syncSpider(); });
    column->addWidget(m_sync);

    m_undo = new GameHubButton(GameHubButton::Style::bordered, this);
    connect(m_undo, &QAbstractButton::clicked, this, [this] { m_store.undo(); });
    column->addWidget(m_undo);

    m_deal = new GameHubButton(GameHubButton::Style::bordered, this);
    connect(m_deal, &QAbstractButton::clicked, this, [this] { m_store.deal(); });
    column->addWidget(m_deal);

    m_newGame = new GameHubButton(GameHubButton::Style::prominent, this);
    m_newGame->setTint(spiderGold(), spiderInk());
    // New game is forwarded as a signal instead of calling the store, leaving any confirmation to
    // the owner.
    connect(m_newGame, &QAbstractButton::clicked, this, &SpiderToolbar::newGameRequested);
    column->addWidget(m_newGame);

    refresh();
}

// Reads the stake from the item's data, and applies it only while choosing is allowed and the
// stake is one the store offers.
void SpiderToolbar::chooseStake(int index) {
    const qint64 stake = m_stake->itemData(index).toLongLong();
    if (m_store.canChooseStake() && m_store.stakeOptions().contains(stake)) m_store.setSelectedStake(stake);
    // A refused choice shows the stake that holds.
    refresh();
}

void SpiderToolbar::refresh() {
    // The picker lists the offered stakes and shows the chosen one.
    QList<qint64> listed;
    // The items are rebuilt only when the offered stakes, in order, differ from those listed, so
    // an unchanged list keeps the combo box untouched.
    for (int i = 0; i < m_stake->count(); ++i) listed.append(m_stake->itemData(i).toLongLong());
    if (listed != m_store.stakeOptions()) {
        m_stake->clear();
        for (qint64 stake : m_store.stakeOptions()) m_stake->addItem(QStringLiteral("%1 分").arg(stake), stake);
    }
    // A selected stake not among the offers gives index -1, which leaves the picker showing no
    // choice.
    m_stake->setCurrentIndex(int(m_store.stakeOptions().indexOf(m_store.selectedStake())));
    const bool canChoose = m_store.canChooseStake();
    m_stake->setEnabled(canChoose);
    m_stake->setToolTip(canChoose ? QStringLiteral("选择开局档位；撤销扣分与开局档位相同，通关奖励为 10 倍")
                                  : QStringLiteral("本局档位已锁定；撤销扣分与开局分数相同"));

    // While syncing the button shows its busy state and is disabled, so a second sync cannot start
    // from here.
    m_sync->setBusy(m_store.isSyncing());
    m_sync->setEnabled(!m_store.isSyncing());

    const std::optional<SpiderGame> game = m_store.currentGame();
    m_undo->setVisible(game.has_value());
    m_deal->setVisible(game.has_value());
    // Undo is charged at the game's own stake when one is active, otherwise at the selected stake.
    const qint64 undoCost = m_store.activeStake().value_or(m_store.selectedStake());
    m_undo->setLabel(QStringLiteral("撤销 / Undo −%1").arg(undoCost), QStringLiteral("arrow.uturn.backward"));
    m_undo->setEnabled(m_store.canUndo());
    // The deal label counts whole rows left in the stock, the same division the sidebar uses; with
    // no game it reads 0.
    const qsizetype rows = game ? game->stock.size() / 10 : 0;
    m_deal->setLabel(QStringLiteral("发牌 / Deal %1").arg(rows), QStringLiteral("rectangle.stack.fill"));
    m_deal->setEnabled(m_store.canDeal());

    m_newGame->setLabel(QStringLiteral("新局 / New −%1").arg(m_store.selectedStake()),
                        QStringLiteral("plus.circle.fill"));
    m_newGame->setEnabled(m_store.canStartNewGame());
}
