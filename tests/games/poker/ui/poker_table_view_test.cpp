#include "games/poker/ui/poker_card_view.h"
#include "games/poker/ui/poker_player_seat.h"
#include "games/poker/ui/poker_score_metric.h"
#include "games/poker/ui/poker_table_view.h"

#include "games/poker/poker_card_fixtures.h"
#include "games/poker/poker_table_fixture.h"
#include "poker_render.h"

#include <gtest/gtest.h>

namespace {

class PokerTableViewTest : public ::testing::Test, public PokerTable {
protected:
    PokerTableViewTest() { table.resize(760, 386); }

    void deal() {
        random.stackNextShuffle(stackedDeck({cards("A♠ A♥"), cards("K♠ K♥"), cards("7♣ 2♦"), cards("9♣ 4♦")},
                                            cards("A♦ K♦ 5♠ 8♥ 3♣")));
        game.startHand(5000, QStringLiteral("acc-1"));
        runToUser();
    }

    // The colour in the upper part of seat `id`'s card `index`, clear of the middle symbol.
    QColor cardColour(const QImage& image, int id, int index) {
        PokerPlayerSeat* seat = table.seat(id);
        const QRectF frame = seat->cardFrame(index);
        return pixel(image, seat->pos() + QPointF(frame.left() + frame.width() * 0.5, frame.top() + 4.5).toPoint());
    }

    PokerTableView table{game};
};

TEST_F(PokerTableViewTest, BeforeTheFirstHandEverySeatShowsEmptySlots) {
    for (int id = 0; id < 4; ++id) {
        const PokerSeatState s = PokerTableView::seatState(game, id);
        EXPECT_TRUE(s.player.cards.empty());
        EXPECT_FALSE(s.isTurn);
        EXPECT_FALSE(s.isWinner);
        EXPECT_EQ(s.compact, id != 0);
    }
    const QImage image = render(table);
    // A dashed slot lets the table through: neither a back's blue nor a face's white.
    for (int id = 0; id < 4; ++id) {
        const QColor c = cardColour(image, id, 0);
        EXPECT_LT(c.lightness(), 150) << id;
        EXPECT_FALSE(c.blue() > c.red() && c.blue() > c.green()) << id;
    }
    const QColor felt = cardColour(image, 0, 0);
    EXPECT_GT(felt.green(), felt.red());
    // The rail's wood at the table's left edge.
    const QColor wood = pixel(image, QPoint(8, 193));
    EXPECT_GT(wood.red(), wood.blue());
}

TEST_F(PokerTableViewTest, OpponentsHideTheirCardsWhileTheUserSeesHis) {
    deal();
    ASSERT_TRUE(game.canPlayerAct());
    const QImage image = render(table);
    const QColor user = cardColour(image, 0, 0);
    EXPECT_GT(user.lightness(), 230); // a face
    for (int id = 1; id < 4; ++id) {
        const QColor back = cardColour(image, id, 0);
        EXPECT_GT(back.blue(), back.red()) << id;
        EXPECT_LT(back.lightness(), 120) << id;
    }
    // Seat 0 acts: its turn marks are on.
    EXPECT_TRUE(PokerTableView::seatState(game, 0).isTurn);
    EXPECT_EQ(PokerPlayerSeat::emphasisScale(PokerTableView::seatState(game, 0)), 1.03);
    EXPECT_TRUE(PokerTableView::seatState(game, int(game.dealer())).isDealer);
}

// The status line ("轮到你，需跟 50 分 / Your turn…") stays clear of the user's
// cards, and the column clear of the far seat, at the page's table height
// and the table widths of the smallest and the default window.
TEST_F(PokerTableViewTest, TheStatusLineIsClearOfTheSeats) {
    deal();
    ASSERT_TRUE(game.canPlayerAct());
    ASSERT_TRUE(game.statusText().startsWith(QStringLiteral("轮到你，需跟")));
    for (int width : {560, 760}) {
        table.resize(width, 386);
        render(table);
        const PokerTableView::CentreLayout layout = table.centreLayout();
        ASSERT_GT(layout.status.height(), 0);
        const QRectF user = table.seat(0)->contentRect().translated(table.seat(0)->pos());
        const QRectF far = table.seat(2)->contentRect().translated(table.seat(2)->pos());
        EXPECT_LE(layout.status.bottom(), user.top()) << width;
        EXPECT_GE(layout.caption.top(), far.bottom()) << width;
        EXPECT_LE(layout.pot.bottom(), layout.board.top()) << width;
        EXPECT_LE(layout.board.bottom(), layout.status.top()) << width;
    }
}

TEST_F(PokerTableViewTest, AtTheEndOnlyWinnersWhoStayedShowTheirCards) {
    deal();
    game.submitPlayerAction(PokerPlayerAction::fold);
    pauses.runUntil([this] { return game.finished(); });
    ASSERT_TRUE(game.lastResult());

    const PokerSeatState user = PokerTableView::seatState(game, 0);
    EXPECT_FALSE(user.revealCards); // backs once folded
    EXPECT_FALSE(user.isTurn);
    EXPECT_EQ(PokerPlayerSeat::emphasisScale(user), 1.0);
    int winners = 0;
    for (int id = 1; id < 4; ++id) {
        const PokerSeatState s = PokerTableView::seatState(game, id);
        EXPECT_EQ(s.revealCards, s.isWinner && !s.player.folded) << id;
        EXPECT_EQ(s.winningCardIDs, game.lastResult()->winningCardIds);
        if (s.isWinner) {
            ++winners;
            EXPECT_EQ(PokerPlayerSeat::emphasisScale(s), 1.06);
        }
    }
    EXPECT_GE(winners, 1);

    // The folded user's seat: backs, dimmed.
    const QImage image = render(table);
    const QColor back = cardColour(image, 0, 0);
    EXPECT_LT(back.lightness(), 120);
}

TEST(PokerCardViewTest, DrawsBackSlotFaceAndHighlight) {
    const auto colourAt = [](std::optional<PokerCard> c, bool faceDown, bool highlighted, QPoint at) {
        PokerCardView view(std::move(c), faceDown, PokerCardView::boardSize, highlighted);
        return pixel(render(view, Qt::black), at);
    };
    const QPoint upper(6 + 29, 6 + 6); // inside the card, above the middle
    // Face down without a card is the back, not an empty slot.
    const QColor back = colourAt(std::nullopt, true, false, upper);
    EXPECT_GT(back.blue(), back.red());
    EXPECT_GT(back.lightness(), 30);
    const QColor slot = colourAt(std::nullopt, false, false, upper);
    EXPECT_LT(slot.lightness(), 20);
    EXPECT_GT(colourAt(card("Q♥"), false, false, upper).lightness(), 230);

    // The gold outline of a highlighted face, on its left edge.
    const QColor edge = colourAt(card("Q♥"), false, true, QPoint(5, 6 + 41));
    EXPECT_GT(edge.red(), 150);
    EXPECT_GT(edge.red(), edge.blue() + 60);
    EXPECT_DOUBLE_EQ(PokerCardView::highlightScale(true), 1.05);
}

TEST(PokerPlayerSeatTest, BetLineAndBadgesFollowTheState) {
    PokerSeatState s;
    s.player = PokerPlayer{2, QStringLiteral("Taka"), 2400, cards("K♠ K♥"), false, 0};
    s.compact = true;
    PokerPlayerSeat seat(s);
    const int withoutBet = seat.sizeHint().height();
    s.player.bet = 100;
    seat.setState(s);
    EXPECT_GT(seat.sizeHint().height(), withoutBet);
    // A folded seat shows no bet line.
    s.player.folded = true;
    seat.setState(s);
    EXPECT_EQ(seat.sizeHint().height(), withoutBet);

    // A winner holding the button: both badges, and the winner's growth
    // even while it is also the seat to act.
    s.player.folded = false;
    s.isDealer = true;
    s.isWinner = true;
    s.isTurn = true;
    const int plainWidth = seat.sizeHint().width();
    seat.setState(s);
    EXPECT_GT(seat.sizeHint().width(), plainWidth);
    EXPECT_DOUBLE_EQ(seat.currentScale(), 1.06);
}

TEST(PokerScoreMetricTest, TakesTheOfferedWidthAndKeepsItsHeight) {
    PokerScoreMetric tile(QStringLiteral("rectangle.stack.fill"), QStringLiteral("牌局 / Hand"), QStringLiteral("READY"),
                          Qt::yellow);
    EXPECT_EQ(tile.sizeHint().height(), 66);
    EXPECT_EQ(tile.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    tile.resize(220, 66);
    const QImage image = render(tile, Qt::black);
    // The tinted symbol sits in the 24-wide frame after 16 points of padding.
    bool tinted = false;
    for (int x = 16; x < 40; ++x)
        for (int y = 25; y < 41; ++y) tinted |= pixel(image, {x, y}) == QColor(Qt::yellow);
    EXPECT_TRUE(tinted);
}

} // namespace
