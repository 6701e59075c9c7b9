/*
 * Shows a collection as a virtualised grid in a scroll area. The content widget is sized to the
 * whole grid, but cells exist only for rows within one viewport height of the visible band, kept
 * in m_cells by card index. layoutCells runs on scroll, on viewport resize and after setCards. It
 * deletes cells that leave the band, creates the ones that enter it and repositions every cell,
 * with column count and width derived from the viewport width.
 */
#include "games/hub/ui/card_collection_grid.h"

#include "games/hub/ui/collection_card_cell.h"
#include "games/hub/ui/game_hub_style.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

CardCollectionGrid::CardCollectionGrid(CardCollectionKind kind, const ResourceBundle& bundle, QWidget* parent)
    : QScrollArea(parent), m_kind(kind), m_bundle(bundle) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // layoutCells sizes the content itself.
    setWidgetResizable(false);
    m_content = new QWidget(this);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, GameHubStyle::windowBackground());
    viewport()->setPalette(ground);
    viewport()->setAutoFillBackground(true);
    setWidget(m_content);
    // Scrolling builds the cells that come into the band.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CardCollectionGrid::layoutCells);
}

void CardCollectionGrid::setCards(const QList<CollectibleCard>& cards,
                                  const std::function<qint64(qint64 cardID)>& copies) {
    QList<qint64> held;
    held.reserve(cards.size());
    // Counts are looked up again even for an unchanged list, so existing cells show new holdings.
    for (const CollectibleCard& card : cards) held.append(copies(card.id));
    // Cells are keyed by index, so a different list invalidates every one of them.
    if (cards != m_cards) {
        // Another list: the cells start over.
        qDeleteAll(m_cells);
        m_cells.clear();
        m_cards = cards;
    }
    m_copies = held;
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) it.value()->setCopies(m_copies.value(it.key()));
    layoutCells();
}

int CardCollectionGrid::columnCount() const {
    const double available = viewport()->width() - 2 * kPadding;
    // Example: viewport 800 leaves 764 available, and (764 + 16) / 170 gives 4 columns. There is
    // always at least one column, even when the viewport is narrower than a minimum column.
    return std::max(1, int(std::floor((available + kSpacing) / (kMinColumnWidth + kSpacing))));
}

double CardCollectionGrid::columnWidth() const {
    const double available = viewport()->width() - 2 * kPadding;
    const int columns = columnCount();
    // Whole pixels, so every cell has the same size and its picture the same
    // height and position.
    return std::floor(std::clamp((available - (columns - 1) * kSpacing) / columns, kMinColumnWidth, kMaxColumnWidth));
}

double CardCollectionGrid::rowHeight() const {
    // Grid rows exclude the cell's shadow margins; cellGeometry adds them back, so shadows overlap
    // the spacing.
    return CollectionCardCell::heightForCardWidth(columnWidth()) - 2 * CollectionCardCell::kShadowMargin;
}

QRect CardCollectionGrid::cellGeometry(int index) const {
    const int columns = columnCount();
    const double width = columnWidth();
    const double used = columns * width + (columns - 1) * kSpacing;
    // The used width is centred but never placed left of the padding; flooring keeps x on whole
    // pixels.
    const double left = std::floor(std::max(kPadding, (viewport()->width() - used) / 2));
    const double x = left + (index % columns) * (width + kSpacing);
    const double y = kPadding + (index / columns) * (rowHeight() + kSpacing);
    const int margin = CollectionCardCell::kShadowMargin;
    // toAlignedRect rounds outward to whole pixels.
    return QRectF(x - margin, y - margin, width + 2 * margin, rowHeight() + 2 * margin).toAlignedRect();
}

bool CardCollectionGrid::viewportEvent(QEvent* event) {
    // The viewport narrows when the scroll bar comes; the columns follow it.
    if (event->type() == QEvent::Resize) layoutCells();
    return QScrollArea::viewportEvent(event);
}

void CardCollectionGrid::layoutCells() {
    const int columns = columnCount();
    // Rounds up: 10 cards in 4 columns make 3 rows.
    const int rows = int((m_cards.size() + columns - 1) / columns);
    const double height = rows > 0 ? 2 * kPadding + rows * rowHeight() + (rows - 1) * kSpacing : 0;
    // At least the viewport's height, so the ground fills the view when there are few cards.
    m_content->resize(viewport()->width(), std::max(int(std::ceil(height)), viewport()->height()));

    // The rows in view and one screen around them.
    const double top = verticalScrollBar()->value() - viewport()->height();
    const double bottom = verticalScrollBar()->value() + 2.0 * viewport()->height();
    const double step = rowHeight() + kSpacing;
    const int firstRow = std::max(0, int(std::floor((top - kPadding) / step)));
    // With no cards lastRow is −1, so last < first: no cell is built and every existing one is
    // deleted.
    const int lastRow = std::min(rows - 1, int(std::floor((bottom - kPadding) / step)));
    const int first = firstRow * columns;
    const int last = std::min(int(m_cards.size()) - 1, (lastRow + 1) * columns - 1);

    // erase returns the next iterator, so the loop advances only when it keeps a cell.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (it.key() < first || it.key() > last) {
            delete it.value();
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last; ++i) {
        // operator[] inserts a null slot for a new index, which is filled just below.
        CollectionCardCell*& cell = m_cells[i];
        if (!cell) {
            cell = new CollectionCardCell(m_cards[i], m_kind, m_copies.value(i), m_bundle, m_content);
            // Children added after the content is visible are hidden until shown; the content owns
            // the cell.
            cell->show();
        }
        // Set on every pass, since a resize can change the columns and the widths.
        cell->setGeometry(cellGeometry(i));
    }
}
