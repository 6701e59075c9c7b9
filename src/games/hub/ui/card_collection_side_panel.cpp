/*
 * Builds the side panel of a collection page and redraws it from the hub and account stores. The
 * constructor lays out the heading, three counters, the owned-only switch, the sign-in, sync and
 * draw buttons, and a draw banner in a scrollable panel of fixed width. The buttons forward to the
 * store (refreshCollection, drawCard) or to the given callback, and the switch re-emits its state
 * as ownedOnlyChanged. refresh does not subscribe to anything; each call rewrites every text,
 * button state and banner visibility from the stores and the catalog passed in. CardDrawBanner
 * shows one draw result against its catalog card.
 */
#include "games/hub/ui/card_collection_side_panel.h"

#include "community/service/community_account_store.h"
#include "games/hub/game_hub_store.h"
#include "games/hub/ui/bundled_card_image.h"
#include "games/hub/ui/dunmere_card_collection_view.h"
#include "games/hub/ui/game_hub_controls.h"
#include "games/hub/ui/game_hub_style.h"
#include "platform/points_text.h"
#include "platform/ui/score_tile.h"
#include "platform/ui/text_block.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace GameHubStyle;

namespace {

// The daily limit shown while there is no status.
constexpr qint64 kDefaultDailyLimit = 10;

// The draw banner's tint, laid on the panel under its texts.
QColor drawBannerFill() { return spiderGold(0.12); }

} // namespace

// MARK: - CardCollectionSidePanel

CardCollectionSidePanel::CardCollectionSidePanel(DunmereGameHubStore& store, CommunityAccountStore& account,
                                                 CardCollectionKind kind, const ResourceBundle& bundle,
                                                 std::function<void()> onOpenCommunity, QWidget* parent)
    : QScrollArea(parent), m_store(store), m_account(account), m_kind(kind) {
    setFixedWidth(kWidth);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Content follows the panel's width and scrolls vertically when it is taller.
    setWidgetResizable(true);
    auto* content = new GameHubMaterialPanel(this);
    setWidget(content);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    // The heading's note line is filled by refresh with the catalog count.
    m_offlineNote = addGameHubPanelHeading(*column, cardCollectionTitle(kind), {}, content);

    auto* counters = new QVBoxLayout;
    counters->setSpacing(11);
    m_collected = gameHubStatCell(QStringLiteral("已收藏 / Collected"), {}, content);
    m_copies = gameHubStatCell(QStringLiteral("总张数 / Copies"), {}, content);
    m_today = gameHubStatCell(QStringLiteral("今日剩余 / Today"), {}, content);
    for (ScoreTile* cell : {m_collected, m_copies, m_today}) counters->addWidget(cell);
    column->addLayout(counters);
    column->addWidget(gameHubDivider(Qt::Horizontal, content));

    auto* controls = new QVBoxLayout;
    controls->setSpacing(9);
    m_ownedOnly = new QCheckBox(QStringLiteral("只看已有 / Owned"), content);
    m_ownedOnly->setFont(GameHubStyle::font(TextStyle::body));
    connect(m_ownedOnly, &QCheckBox::toggled, this, &CardCollectionSidePanel::ownedOnlyChanged);
    controls->addWidget(m_ownedOnly);

    m_signIn = new GameHubButton(GameHubButton::Style::prominent, content);
    m_signIn->setObjectName(QStringLiteral("openCommunity"));  // the name every game page gives its way to sign in
    m_signIn->setLabel(QStringLiteral("登录 / Sign In"), QStringLiteral("person.crop.circle.badge.checkmark"));
    // The callback is moved into the lambda, and an empty one is skipped.
    connect(m_signIn, &QAbstractButton::clicked, this, [open = std::move(onOpenCommunity)] {
        if (open) open();
    });
    controls->addWidget(m_signIn);

    m_sync = new GameHubButton(GameHubButton::Style::bordered, content);
    m_sync->setLabel(QStringLiteral("同步卡册 / Sync"), QStringLiteral("arrow.clockwise"));
    m_sync->setToolTip(QStringLiteral("同步卡册 / Sync collection"));
    // Neither handler changes the panel; it reflects the store's busy state on the next refresh.
    connect(m_sync, &QAbstractButton::clicked, this, [this] { m_store.refreshCollection(m_kind); });
    controls->addWidget(m_sync);

    m_draw = new GameHubButton(GameHubButton::Style::prominent, content);
    m_draw->setTint(spiderGold(), spiderInk());
    connect(m_draw, &QAbstractButton::clicked, this, [this] { m_store.drawCard(m_kind); });
    controls->addWidget(m_draw);
    column->addLayout(controls);

    m_bannerDivider = gameHubDivider(Qt::Horizontal, content);
    column->addWidget(m_bannerDivider);
    // Its visibility is decided by refresh.
    m_banner = new CardDrawBanner(kind, bundle, content);
    column->addWidget(m_banner);
    column->addStretch(1);
}

qint64 CardCollectionSidePanel::drawCost() const {
    const std::optional<CardCollectionStatus> status = m_store.status(m_kind);
    // A missing status, or a status without a price, falls back to the default cost.
    return status && status->drawCost ? *status->drawCost : CardCollectionStatus::kDefaultDrawCost;
}

void CardCollectionSidePanel::refresh(const QList<CollectibleCard>& cards) {
    const qsizetype count = cards.size();
    // The count fills both the Chinese and the English halves.
    m_offlineNote->setText(QStringLiteral("卡图已内置，可离线浏览全部 %1 张 / %2 cards available offline").arg(count).arg(count));

    const std::optional<CardCollectionStatus> status = m_store.status(m_kind);
    // With no status this reads, for example, "0 / 120".
    m_collected->setValue(QStringLiteral("%1 / %2").arg(status ? status->uniqueCount : 0).arg(count));
    m_copies->setValue(formattedPoints(status ? status->totalCopies : 0));
    m_today->setValue(QStringLiteral("%1 / %2")
                          .arg(status ? status->drawsRemaining : 0)
                          .arg(status ? status->dailyLimit : kDefaultDailyLimit));

    const bool signedIn = m_account.isSignedIn();
    const bool busy = m_store.isCollectionBusy();
    // Sign-in shows only while signed out; sync needs an account and an idle store.
    m_signIn->setVisible(!signedIn);
    m_sync->setEnabled(signedIn && !busy);
    const qint64 cost = drawCost();
    m_draw->setLabel(QStringLiteral("抽卡 / Draw −%1").arg(cost), QStringLiteral("sparkles"));
    // The spinner shows only while the store is drawing this page's kind.
    m_draw->setBusy(m_store.drawingKind() == m_kind);
    // Draw needs an account, an idle store, a status with at least one draw left, and a balance
    // covering the cost; a balance of 950 against a cost of 1000 disables it.
    m_draw->setEnabled(signedIn && !busy && status && status->drawsRemaining >= 1 && m_store.pointsBalance() >= cost);

    // The last draw's card, when the catalog has it.
    const std::optional<CardDrawResult> draw = m_store.recentDraw(m_kind);
    // A draw whose card the catalog lacks leaves the banner hidden, as does no draw at all.
    const auto card = draw ? std::find_if(cards.begin(), cards.end(),
                                          [&](const CollectibleCard& c) { return c.id == draw->cardId; })
                           : cards.end();
    const bool showsBanner = card != cards.end();
    // display runs only with a matched card, so *card points into the list.
    if (showsBanner) m_banner->display(*draw, *card);
    m_banner->setVisible(showsBanner);
    m_bannerDivider->setVisible(showsBanner);
}

// MARK: - CardDrawBanner

CardDrawBanner::CardDrawBanner(CardCollectionKind kind, const ResourceBundle& bundle, QWidget* parent)
    : QWidget(parent), m_kind(kind) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(9);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // Starts with id 0; display sets the real card, whose picture loads while the banner is on
    // screen.
    m_image = new BundledCardImage(kind, 0, bundle, this);
    m_image->setFixedSize(52, 70);
    m_image->setCornerRadius(7);
    row->addWidget(m_image);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_outcome = new TextBlock({}, GameHubStyle::font(TextStyle::caption, QFont::DemiBold),
                              readableText(spiderGold(), Theme::normal, drawBannerFill()), 1, this);
    m_title = new TextBlock({}, GameHubStyle::font(TextStyle::headline), primary(0.85), 2, this);
    texts->addWidget(m_outcome);
    texts->addWidget(m_title);
    row->addLayout(texts, 1);
    column->addLayout(row);
    m_copiesLine = new TextBlock({}, GameHubStyle::font(TextStyle::caption), secondary(), 3, this);
    column->addWidget(m_copiesLine);
}

void CardDrawBanner::display(const CardDrawResult& draw, const CollectibleCard& card) {
    m_image->setCard(m_kind, card.id);
    m_outcome->setText(draw.isNew ? QStringLiteral("获得新卡 / New card") : QStringLiteral("再次抽到 / Duplicate"));
    m_title->setText(card.displayTitle());
    QString copies = QStringLiteral("现有 %1 张 / %2 copies").arg(draw.copies).arg(draw.copies);
    // The reward is appended only when this draw granted it.
    if (draw.rewardGranted) copies += QStringLiteral(" · 集齐奖励 +%1").arg(draw.rewardAmount);
    m_copiesLine->setText(copies);
}

void CardDrawBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the tinted rounded ground is painted here; the child widgets draw the picture and the
    // texts over it.
    p.fillPath(roundedRect(QRectF(rect()), 9), drawBannerFill());
}
