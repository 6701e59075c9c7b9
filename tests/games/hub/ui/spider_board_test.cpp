/*
 * Covers the spider solitaire board in three stages: pure geometry math, rendering of single
 * cards, and a shown page driven by taps, drag payloads and synthetic drops on the canvas. The
 * fixture plays on tapBoard, a fixed layout whose columns make particular moves legal. Each test
 * reads the result back through the hub's current game, selection and notice. Moves that reach the
 * server are finished with settleMoves, and request counts show what was sent.
 */
#include "spider_page_fixture.h"

#include "games/hub/ui/game_hub_style.h"
#include "games/hub/ui/spider_board_geometry.h"
#include "games/hub/ui/spider_board_view.h"
#include "games/hub/ui/spider_card_view.h"
#include "games/hub/ui/spider_top_bar.h"

#include <QDropEvent>
#include <QMimeData>

namespace {

// True when every RGB channel is within the tolerance, inclusive; alpha is ignored.
bool near(const QColor& a, const QColor& b, int tolerance = 10) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

SpiderCard card(SpiderSuit suit, int rank, bool faceUp) {
    return SpiderCard{QStringLiteral("c"), suit, rank, faceUp};
}

// Face-down cards are appended first, so they sit beneath the face-up ones and come first in
// offsets.
SpiderColumn column(int faceDown, int faceUp) {
    SpiderColumn cards;
    for (int i = 0; i < faceDown; ++i) cards.append(card(SpiderSuit::clubs, 3, false));
    for (int i = 0; i < faceUp; ++i) cards.append(card(SpiderSuit::clubs, 3, true));
    return cards;
}

// The rows show board = area − 20 with a floor of 540, slot = board / 10, and card = slot − 8
// capped at 142. The steps are 0.18 and 0.46 of the card width, with floors of 10 and 24. For area
// 1000 that gives 980, 98, 90, 16.2 and 41.4.
TEST(SpiderBoardGeometryTest, SizesFollowTheAreaWidth) {
    struct Row {
        double areaWidth, board, slot, card, downStep, upStep;
    };
    for (const Row& row : {Row{400, 540, 54, 46, 10, 24}, Row{1000, 980, 98, 90, 16.2, 41.4},
                           Row{1520, 1500, 150, 142, 25.56, 65.32}, Row{2400, 2380, 238, 142, 25.56, 65.32}}) {
        const SpiderBoardGeometry g = SpiderBoardGeometry::forArea({row.areaWidth, 300});
        EXPECT_DOUBLE_EQ(g.boardWidth, row.board) << row.areaWidth;
        EXPECT_DOUBLE_EQ(g.slotWidth, row.slot) << row.areaWidth;
        EXPECT_DOUBLE_EQ(g.cardWidth, row.card) << row.areaWidth;
        EXPECT_DOUBLE_EQ(g.cardHeight(), 1.42 * row.card) << row.areaWidth;
        EXPECT_NEAR(SpiderBoardGeometry::step(card(SpiderSuit::spades, 1, false), g.cardWidth), row.downStep, 1e-9);
        EXPECT_NEAR(SpiderBoardGeometry::step(card(SpiderSuit::spades, 1, true), g.cardWidth), row.upStep, 1e-9);
    }
}

TEST(SpiderBoardGeometryTest, ColumnsFanOutAndAreAtLeast500High) {
    // A column's height is the sum of every card's step plus one card height, and at least 500.
    // For 5 hidden and 20 shown cards at width 90: 5 × 16.2 + 20 × 41.4 + 127.8 = 1036.8.
    EXPECT_DOUBLE_EQ(SpiderBoardGeometry::columnHeight(column(5, 1), 90), 500);
    EXPECT_NEAR(SpiderBoardGeometry::columnHeight(column(5, 20), 90), 1036.8, 1e-9);
    EXPECT_DOUBLE_EQ(SpiderBoardGeometry::columnHeight({}, 90), 500);
    const SpiderColumn cards = column(5, 1);
    // stackOffset sums the steps of the cards before the index, clamped to the column. Index 0 or
    // a negative index gives 0, 5 gives the five hidden steps (81), and 40 gives all six (122.4).
    EXPECT_EQ(SpiderBoardGeometry::stackOffset(cards, 0, 90), 0);
    EXPECT_EQ(SpiderBoardGeometry::stackOffset(cards, -3, 90), 0);
    EXPECT_NEAR(SpiderBoardGeometry::stackOffset(cards, 5, 90), 81, 1e-9);
    EXPECT_NEAR(SpiderBoardGeometry::stackOffset(cards, 40, 90), 122.4, 1e-9);
}

TEST(SpiderCardViewTest, FacesBacksAndThePickedUpFrame) {
    const QColor white(Qt::white);
    struct Row {
        SpiderCard card;
        bool selected;
        QString label;
    };
    for (const Row& row : {Row{card(SpiderSuit::hearts, 10, true), false, QStringLiteral("♥10")},
                           Row{card(SpiderSuit::spades, 1, false), false, QStringLiteral("未翻开的牌")},
                           Row{card(SpiderSuit::clubs, 13, true), true, QStringLiteral("♣K")}}) {
        // Each view is rendered into a transparent image. The body pixel tells a face from a back,
        // and the left-edge pixel tells whether the gold picked-up frame is drawn.
        SpiderCardView view(row.card, 90, row.selected);
        EXPECT_EQ(view.accessibleName(), row.label);
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image);
        // The card's frame starts 10 in (5 higher when picked up).
        const int top = 10 - (row.selected ? 5 : 0);
        const QColor body = image.pixelColor(10 + 80, top + 110);
        if (row.card.isFaceUp) EXPECT_TRUE(near(body, white)) << row.label.toStdString();
        else EXPECT_TRUE(near(body, QColor::fromRgbF(0.08f, 0.17f, 0.31f), 14)) << body.name().toStdString();
        const QColor edge = image.pixelColor(10, top + 60);
        EXPECT_EQ(near(edge, GameHubStyle::spiderGold(), 30), row.selected) << edge.name().toStdString();
    }
    EXPECT_EQ(SpiderCardView::suitColor(SpiderSuit::diamonds), GameHubStyle::red());
    EXPECT_EQ(SpiderCardView::suitColor(SpiderSuit::clubs), GameHubStyle::spiderInk());
}

// 0: a hidden heart under the five of spades; 1: the six of spades; 3: a
// hidden four on the queen of clubs; 4: the eight of spades on the ten of
// hearts; 5: the nine of hearts under the eight and seven of spades.
FakeSpiderBoard tapBoard() {
    QList<QList<FakeSpiderCard>> columns(6);
    // Each list runs from the bottom card of the column to the top one.
    columns[0] = {down("hearts", 9), up("spades", 5)};
    columns[1] = {up("spades", 6)};
    columns[2] = {up("clubs", 2)};
    columns[3] = {up("clubs", 12), down("clubs", 4)};
    columns[4] = {up("hearts", 10), up("spades", 8)};
    columns[5] = {up("hearts", 9), up("spades", 8), up("spades", 7)};
    return makeBoard(columns);
}

class SpiderBoardTest : public SpiderPageFixture {
protected:
    void SetUp() override {
        SpiderPageFixture::SetUp();
        playOn(tapBoard());
        showPage();
        // The canvas is taken after showPage, once the board widget exists.
        canvas = page->board()->canvas();
    }
    SpiderColumn columnOf(int index) { return hub->currentGame()->columns.value(index); }
    // The 8-pixel inset lands in the card's own uncovered top strip, so the tap hits that card and
    // not the one stacked over it.
    QPointF cardPoint(int column, int index) { return canvas->cardFrame(column, index).topLeft() + QPointF(8, 8); }
    // A point 10 in from the bottom-left of the column frame, below the cards since columns are at
    // least 500 high, so the tap targets the column itself.
    QPointF freePoint(int column) { return canvas->columnFrame(column).bottomLeft() + QPointF(10, -10); }
    // Drops `text` onto `column` as a drag from elsewhere would.
    bool drop(const QString& text, int column) {
        QMimeData data;
        data.setText(text);
        const QPoint at = freePoint(column).toPoint();
        // A drop goes to the widget that took the drag's entry.
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &move);
        // Checks that the canvas accepts the hovering drag at this point before the drop is sent.
        EXPECT_TRUE(move.isAccepted());
        QDropEvent event(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
        QCoreApplication::processEvents();
        return event.isAccepted();
    }

    SpiderBoardCanvas* canvas = nullptr;
};

TEST_F(SpiderBoardTest, TapsPickUpRunsAndATapOnTheirColumnPutsThemDown) {
    EXPECT_EQ(page->topBar()->hintText(), "点击同花色连续牌组，再点击目标列");
    // Card 1 of column 5 is the eight of spades with the seven on it, a same-suit run, so the
    // selection starts there.
    click(canvas, cardPoint(5, 1));
    EXPECT_EQ(hub->selection(), (CardSelection{5, 1}));
    EXPECT_EQ(page->topBar()->hintText(), "已选中 · 点击目标列完成移动");

    // The picked-up cards are raised by 5 and framed in gold.
    QImage image = canvas->grab().toImage();
    // Card 2 is the seven inside the picked run; its frame is sampled 5 higher because picked
    // cards are raised.
    const QRectF frame = canvas->cardFrame(5, 2);
    EXPECT_TRUE(near(image.pixelColor(QPointF(frame.left() + 0.5, frame.center().y() - 5).toPoint()),
                     GameHubStyle::spiderGold(), 40));
    const QRectF unpicked = canvas->cardFrame(5, 0);
    EXPECT_FALSE(near(image.pixelColor(QPointF(unpicked.left() + 0.5, unpicked.top() + 20).toPoint()),
                      GameHubStyle::spiderGold(), 40));

    // Tapping the column the run came from drops the selection without a move or a notice.
    click(canvas, freePoint(5));
    EXPECT_FALSE(hub->selection().has_value());
    EXPECT_FALSE(hub->notice().has_value());
    EXPECT_TRUE(sounds.take().size() == 1);  // only the pick-up made a sound
}

TEST_F(SpiderBoardTest, HiddenCardsTakeNoTapsAndAnEmptyColumnWaitsForARun) {
    const std::optional<QString> notice = hub->notice();
    // Card 0 of column 0 is face down, so the tap selects nothing and leaves the notice as it was.
    click(canvas, cardPoint(0, 0));
    EXPECT_FALSE(hub->selection().has_value());
    EXPECT_EQ(hub->notice(), notice);
    // A tap on a free column with nothing picked up does nothing.
    click(canvas, freePoint(7));
    EXPECT_EQ(hub->notice(), notice);

    // The five of spades is picked up and tapped onto the column holding the six, which moves it
    // across at once; settleMoves then lets the server call finish.
    click(canvas, cardPoint(0, 1));
    click(canvas, freePoint(1));
    EXPECT_EQ(columnOf(1).size(), 2);
    EXPECT_EQ(columnOf(0).size(), 1);
    settleMoves();
}

TEST_F(SpiderBoardTest, DraggedCardsCarryTheirPlaceAndDropsMakeTheMove) {
    // The payload text is column,index, and asking for it also selects that run. The caller owns
    // the returned mime data.
    QScopedPointer<QMimeData> payload(canvas->spiderDragPayload(4, 1));
    EXPECT_EQ(payload->text(), "4,1");
    EXPECT_EQ(hub->selection(), (CardSelection{4, 1}));
    // A run that cannot be picked up still travels; the selection stays.
    QScopedPointer<QMimeData> hidden(canvas->spiderDragPayload(3, 12));
    EXPECT_EQ(hidden->text(), "3,12");
    EXPECT_EQ(hub->selection(), (CardSelection{4, 1}));
    hub->setSelection(std::nullopt);

    // A text from anywhere moves the run it names: the five onto the six.
    EXPECT_TRUE(drop(",,0,,1,", 1));
    EXPECT_EQ(columnOf(0).size(), 1);
    EXPECT_EQ(columnOf(1).size(), 2);
    settleMoves();
    EXPECT_EQ(requests("POST", "points/spider/move"), 1);
}

TEST_F(SpiderBoardTest, DropsThatAreNotTwoNumbersChangeNothing) {
    const SpiderGame before = *hub->currentGame();
    for (const QString& text : {QStringLiteral("0,1,1"), QStringLiteral("0"), QStringLiteral("a,b"),
                                QStringLiteral("0, 1"), QStringLiteral(",,"), QString()}) {
        // Malformed texts, including a space after the comma, are still accepted as drops but
        // leave the game and the selection unchanged.
        EXPECT_TRUE(drop(text, 1)) << text.toStdString();
        EXPECT_EQ(*hub->currentGame(), before) << text.toStdString();
        EXPECT_FALSE(hub->selection().has_value());
    }
    // Without any text the drop is refused.
    QMimeData empty;
    EXPECT_FALSE(canvas->spiderDropHandler(&empty, 1));
    EXPECT_EQ(requests("POST", "points/spider/move"), 0);
}

TEST_F(SpiderBoardTest, BoardFillsTheAreaAndScrollsWhenNarrow) {
    // The width leaves a 400-wide board area, matching the first geometry row. Cards are 46 wide
    // and the canvas is 560, the 540 board plus 20, which is wider than the area and so scrolls.
    page->resize(282 + 1 + 400, 720);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(canvas->geometry().cardWidth, 46);
    EXPECT_EQ(canvas->width(), 560);
    // Short columns fill the area's height without scrolling it.
    EXPECT_EQ(canvas->height(), page->board()->height());
    page->resize(282 + 1 + 1000, 720);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(canvas->geometry().cardWidth, 90);
}

TEST_F(SpiderBoardTest, CompletedRunsFillTheSlotsFromTheLeft) {
    // Two finished runs fill slots 0 and 1 with their suit symbols and slot 2 stays blank. Filled
    // slots are painted white and empty ones are not.
    FakeSpiderBoard board = tapBoard();
    board.completedRuns = {QStringLiteral("spades"), QStringLiteral("hearts")};
    serverGame().board = board;
    sync();
    SpiderTopBar* bar = page->topBar();
    EXPECT_EQ(bar->slotSymbol(0), "♠");
    EXPECT_EQ(bar->slotSymbol(1), "♥");
    EXPECT_EQ(bar->slotSymbol(2), "");
    const QImage image = bar->grab().toImage();
    EXPECT_TRUE(near(image.pixelColor(bar->slotRect(0).topLeft().toPoint() + QPoint(3, 3)), Qt::white));
    EXPECT_FALSE(near(image.pixelColor(bar->slotRect(2).topLeft().toPoint() + QPoint(3, 3)), Qt::white, 60));
}

} // namespace
