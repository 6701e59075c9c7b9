/*
 * Shows the store's current spider game as a canvas inside a felt-coloured scroll area; the view
 * passes its size to the canvas, which sizes itself from SpiderBoardGeometry. On each refresh the
 * canvas reads the current game. It turns presses, releases and drags into hits on cards or on a
 * column's free area. A release on the same hit as its press becomes a tap passed to the store. A
 * drag asks the store to pick up a run and carries "column,index" as text; a drop decodes that
 * text and asks the store, on a later turn, to move the run. Painting uses the same frames as hit
 * testing, so what is drawn is what is hit.
 */
#include "games/hub/ui/spider_board_view.h"

#include "games/hub/game_hub_store.h"
#include "games/hub/ui/game_hub_style.h"
#include "games/hub/ui/spider_card_view.h"
#include "platform/ui/symbols.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <cmath>

using namespace GameHubStyle;

namespace {

// A decimal integer as the drop accepts it: digits with an optional sign,
// nothing else around them.
std::optional<int> decimal(const QString& piece) {
    // An empty piece, or one with whitespace at either end, is refused before parsing, so " 3"
    // does not count as 3.
    if (piece.isEmpty() || piece.trimmed() != piece) return std::nullopt;
    bool ok = false;
    // A parse in base 10 that fails, on any other character or on an overflow of int, leaves the
    // result empty.
    const int value = piece.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// MARK: - SpiderBoardView

SpiderBoardView::SpiderBoardView(DunmereGameHubStore& store, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The felt goes on both the scroll area and its viewport, so the margins beside a canvas
    // smaller than the view show felt too.
    QPalette felt = palette();
    felt.setColor(QPalette::Window, spiderFelt());
    setPalette(felt);
    setAutoFillBackground(true);
    viewport()->setPalette(felt);
    viewport()->setAutoFillBackground(true);
    m_canvas = new SpiderBoardCanvas(store, this);
    setWidget(m_canvas);
    // The canvas is not stretched to the viewport; it resizes itself in refresh, and the scroll
    // bars follow its size.
    setWidgetResizable(false);
}

void SpiderBoardView::refresh() {
    m_canvas->refresh();
}

void SpiderBoardView::resizeEvent(QResizeEvent* event) {
    // The board is laid out for the whole area, not what the scroll bars leave.
    m_canvas->setArea(size(), verticalScrollBar()->sizeHint().width());
    QScrollArea::resizeEvent(event);
}

// MARK: - SpiderBoardCanvas

SpiderBoardCanvas::SpiderBoardCanvas(DunmereGameHubStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    setAcceptDrops(true);
    // The opaque attribute lets Qt skip clearing the background, which paintEvent fills itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    refresh();
}

void SpiderBoardCanvas::setArea(QSizeF size, double scrollBarExtent) {
    m_area = size;
    m_scrollBarExtent = scrollBarExtent;
    refresh();
}

void SpiderBoardCanvas::refresh() {
    // m_game holds its own value of the game, so painting and hit tests use one state until the
    // next refresh.
    m_game = m_store.currentGame();
    // The scroll bars take room of their own here, so the board is laid out
    // for the width the vertical one leaves when the columns outgrow the
    // area, and short columns fill the area's height without scrolling.
    const double minimum = std::max(SpiderBoardGeometry::kMinBoardHeight, m_area.height() - SpiderBoardGeometry::kTopPadding);
    auto tallest = [&] {
        double height = minimum;
        for (int c = 0; c < columnCount(); ++c)
            height = std::max(height, SpiderBoardGeometry::columnHeight(*column(c), m_geometry.cardWidth));
        return height;
    };
    // The board is first laid out at full width. If the tallest column plus the padding overflows
    // the height, a vertical bar will appear, so the layout is redone for the width it leaves.
    // Example: at 800 wide the cards are 70; with a bar 15 wide the board is 765 and the cards
    // 68.5.
    m_geometry = SpiderBoardGeometry::forArea(m_area);
    if (tallest() + SpiderBoardGeometry::kTopPadding > m_area.height())
        m_geometry = SpiderBoardGeometry::forArea({m_area.width() - m_scrollBarExtent, m_area.height()});
    // tallest() runs again because the card width may have changed, which changes every column's
    // height. The side padding is added on both sides.
    const QSize size(int(std::ceil(m_geometry.boardWidth + 2 * SpiderBoardGeometry::kSidePadding)),
                     int(std::ceil(tallest() + SpiderBoardGeometry::kTopPadding)));
    // The canvas is resized only when the size differs, but it is repainted either way, since a
    // new selection keeps the same size.
    if (size != this->size()) resize(size);
    update();
}

int SpiderBoardCanvas::columnCount() const {
    return m_game ? int(m_game->columns.size()) : 0;
}

const SpiderColumn* SpiderBoardCanvas::column(int index) const {
    // An index out of range, or a missing game, gives null. Loops bounded by columnCount
    // dereference without checking.
    if (!m_game || index < 0 || index >= m_game->columns.size()) return nullptr;
    return &m_game->columns[index];
}

bool SpiderBoardCanvas::isPickedUp(int column, int index) const {
    const std::optional<CardSelection>& selection = m_store.selection();
    // Every card from the selected index down, in the selected column, counts as picked up, so a
    // run is raised as a whole.
    return selection && selection->column == column && index >= selection->cardIndex;
}

QRectF SpiderBoardCanvas::columnFrame(int index) const {
    const SpiderColumn* cards = column(index);
    const double height = cards ? SpiderBoardGeometry::columnHeight(*cards, m_geometry.cardWidth) : 0;
    // Slots sit side by side after the side padding. A column's frame is as tall as its fanned
    // cards, at least 500, and has zero height when there is no such column.
    return QRectF(SpiderBoardGeometry::kSidePadding + index * m_geometry.slotWidth, SpiderBoardGeometry::kTopPadding,
                  m_geometry.slotWidth, height);
}

QRectF SpiderBoardCanvas::cardFrame(int columnIndex, int index) const {
    const SpiderColumn* cards = column(columnIndex);
    const QRectF slot = columnFrame(columnIndex);
    const double w = m_geometry.cardWidth;
    const double offset = cards ? SpiderBoardGeometry::stackOffset(*cards, index, w) : 0;
    // The card is centred in its slot and lowered by the steps of the cards above it. An index
    // past the end gets the frame just below the last card.
    return QRectF(slot.left() + (slot.width() - w) / 2, slot.top() + offset, w, m_geometry.cardHeight());
}

std::optional<int> SpiderBoardCanvas::columnAt(QPointF point) const {
    // Only column frames count here, so a point below a short column's area finds no column.
    for (int c = 0; c < columnCount(); ++c)
        if (columnFrame(c).contains(point)) return c;
    return std::nullopt;
}

std::optional<SpiderBoardCanvas::Hit> SpiderBoardCanvas::hitAt(QPointF point) const {
    for (int c = 0; c < columnCount(); ++c) {
        const SpiderColumn& cards = *column(c);
        // The lowest card lies on top of the ones above it.
        for (int i = int(cards.size()) - 1; i >= 0; --i) {
            // Picked-up cards are tested 5 points higher, where SpiderCardView::paint draws them,
            // and against the rounded shape, so a corner gap falls through to the card beneath.
            const QRectF frame = cardFrame(c, i).translated(0, isPickedUp(c, i) ? -5 : 0);
            if (roundedRect(frame, SpiderCardView::cornerRadius(frame.width())).contains(point)) return Hit{c, i};
        }
        // A point in the column's area that misses every card is a hit on the column itself, which
        // serves as a move target.
        if (columnFrame(c).contains(point)) return Hit{c, std::nullopt};
    }
    return std::nullopt;
}

void SpiderBoardCanvas::activate(const Hit& hit) {
    // A hit on a card goes to tapCard only after the card's presence and its face are checked
    // again against the current game.
    if (hit.cardIndex) {
        const SpiderColumn* cards = column(hit.column);
        // Face-down cards take no taps.
        if (cards && *hit.cardIndex < cards->size() && (*cards)[*hit.cardIndex].isFaceUp)
            m_store.tapCard(hit.column, *hit.cardIndex);
        return;
    }
    const std::optional<CardSelection> selection = m_store.selection();
    if (!selection) return;
    // With a selection, a tap on another column tries to move it there, and a tap on its own
    // column drops the selection and clears the notice.
    if (selection->column != hit.column) {
        m_store.moveSelection(hit.column);
    } else {
        m_store.setSelection(std::nullopt);
        m_store.setNotice(std::nullopt);
    }
}

QString SpiderBoardCanvas::dragPayloadText(int column, int cardIndex) {
    return QStringLiteral("%1,%2").arg(column).arg(cardIndex);
}

QMimeData* SpiderBoardCanvas::spiderDragPayload(int column, int cardIndex) {
    // The store is asked to pick the run up as the drag starts. The payload carries only the
    // column and the index, for example "3,7".
    m_store.selectRun(column, cardIndex);
    auto* data = new QMimeData;
    data->setText(dragPayloadText(column, cardIndex));
    return data;
}

bool SpiderBoardCanvas::spiderDropHandler(const QMimeData* data, int destination) {
    if (!data || !data->hasText()) return false;
    // The split skips empty pieces, so "3,,7" still yields two pieces.
    const QStringList pieces = data->text().split(',', Qt::SkipEmptyParts);
    // A text of any other shape is still taken, returning true, but moves nothing.
    if (pieces.size() != 2) return true;
    const std::optional<int> source = decimal(pieces[0]), cardIndex = decimal(pieces[1]);
    if (!source || !cardIndex) return true;
    // Like a tap, but on a later turn: the store may be busy with the drag's own events.
    QMetaObject::invokeMethod(
        &m_store,
        [store = QPointer<DunmereGameHubStore>(&m_store), source = *source, cardIndex = *cardIndex, destination] {
            // The QPointer makes the queued call do nothing if the store is gone by then.
            // Selecting again makes the moved run the one named in the payload, not whatever is
            // selected now.
            if (!store) return;
            store->selectRun(source, cardIndex);
            store->moveSelection(destination);
        },
        Qt::QueuedConnection);
    return true;
}

void SpiderBoardCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Only the hit and the press point are stored; nothing happens until the mouse moves past the
    // drag distance or is released.
    m_pressed = hitAt(event->position());
    m_pressPoint = event->position();
}

void SpiderBoardCanvas::mouseMoveEvent(QMouseEvent* event) {
    // Only a press on a card can start a drag; a press on a column's free area waits for the
    // release.
    if (!m_pressed || !m_pressed->cardIndex || !(event->buttons() & Qt::LeftButton)) return;
    if ((event->position() - m_pressPoint).manhattanLength() < QApplication::startDragDistance()) return;
    // Clearing m_pressed here keeps the later release from being taken as a tap.
    const Hit from = *std::exchange(m_pressed, std::nullopt);
    const QRectF frame = cardFrame(from.column, *from.cardIndex);
    // The column is copied because asking the store to select the run can lead to a refresh that
    // replaces m_game.
    const SpiderColumn cards = *column(from.column);

    auto* drag = new QDrag(this);
    drag->setMimeData(spiderDragPayload(from.column, *from.cardIndex));
    // The picture of the run being dragged, without shadows: where the
    // desktop cannot blend a drag picture, every pixel that is not fully
    // clear shows, and a shadow would square the rounded corners off.
    const double runHeight = cardFrame(from.column, int(cards.size()) - 1).bottom() - frame.top();
    // The picture has one point of room on each side and is sized in device pixels so it stays
    // sharp on high-density screens. Cards are painted shifted by (1, 1) into that room.
    QPixmap picture(QSize(int(std::ceil(frame.width())) + 2, int(std::ceil(runHeight)) + 2) * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        for (int i = *from.cardIndex; i < cards.size(); ++i)
            SpiderCardView::paint(p, cardFrame(from.column, i).topLeft() - frame.topLeft() + QPointF(1, 1), cards[i],
                                  frame.width(), false, false);
    }
    drag->setPixmap(picture);
    // The hot spot keeps the picture under the cursor at the point where the card was grabbed.
    drag->setHotSpot((m_pressPoint - frame.topLeft()).toPoint());
    // exec returns only when the drag ends. Move is the default action, and copy is also offered.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void SpiderBoardCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // A tap needs the press and the release on the same card, or on the same column's free area;
    // moving between them cancels it.
    if (event->button() != Qt::LeftButton || !m_pressed) return;
    const Hit pressed = *std::exchange(m_pressed, std::nullopt);
    const std::optional<Hit> released = hitAt(event->position());
    if (released && released->column == pressed.column && released->cardIndex == pressed.cardIndex) activate(pressed);
}

void SpiderBoardCanvas::dragEnterEvent(QDragEnterEvent* event) {
    // Entry accepts any text so the drag is followed; dragMoveEvent then narrows acceptance to
    // points over a column.
    if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void SpiderBoardCanvas::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasText() && columnAt(event->position())) event->acceptProposedAction();
    else event->ignore();
}

void SpiderBoardCanvas::dropEvent(QDropEvent* event) {
    const std::optional<int> destination = columnAt(event->position());
    // A drop outside every column, or one the handler refuses, is ignored.
    if (destination && spiderDropHandler(event->mimeData(), *destination)) event->acceptProposedAction();
    else event->ignore();
}

void SpiderBoardCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // Because of WA_OpaquePaintEvent, the felt must be filled here under every updated rectangle.
    p.fillRect(event->rect(), spiderFelt());
    p.setRenderHint(QPainter::Antialiasing);
    for (int c = 0; c < columnCount(); ++c)
        if (columnFrame(c).adjusted(-8, -8, 8, 8).intersects(event->rect())) paintColumn(p, c);
}

void SpiderBoardCanvas::paintColumn(QPainter& p, int index) const {
    const SpiderColumn& cards = *column(index);
    const QRectF slot = columnFrame(index);
    const double w = m_geometry.cardWidth;
    const bool empty = cards.isEmpty();

    // The target at the back of the column.
    const QRectF target(slot.left() + (slot.width() - w) / 2, slot.top(), w, slot.height());
    const QPainterPath outline = roundedRect(target, 9);
    // An empty column's target is darker and its dashes brighter, so it stands out as a place to
    // move to.
    p.fillPath(outline, black(empty ? 0.12 : 0.035));
    QPen dashed(white(empty ? 0.28 : 0.07), 1);
    dashed.setDashPattern({5, 5});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    if (empty) {
        const QFont font = GameHubStyle::font(TextStyle::caption2);
        const QFontMetricsF metrics(font);
        // The symbol and the caption are stacked with a 4-point gap, and the stack is centred on
        // where the first card would lie.
        const double side = std::round(metrics.height() * 1.3);
        const double stack = side + 4 + metrics.height();
        const QRectF mark(target.left(), target.top(), w, m_geometry.cardHeight());
        const double top = mark.center().y() - stack / 2;
        paintSymbol(p, QRectF(mark.center().x() - side / 2, top, side, side), QStringLiteral("arrow.down.square"),
                    white(0.5));
        p.setFont(font);
        p.setPen(white(0.5));
        p.drawText(QRectF(mark.left(), top + side + 4, w, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("空列"));
    }

    // Cards are painted top to bottom, so each lower card covers the ones above it, matching the
    // reverse search in hitAt.
    for (int i = 0; i < cards.size(); ++i)
        SpiderCardView::paint(p, cardFrame(index, i).topLeft(), cards[i], w, isPickedUp(index, i));
}
