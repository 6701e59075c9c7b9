/*
 * Builds the album column: a grid with one button per card, laid out in adaptive columns inside a
 * scroll area, with a segmented filter above it. The grid creates every cell once, up front. On
 * each change of the shared ShuihuPageState it updates every cell's owned copies. When the
 * filtered list differs, it shows only the matching cells and places them by hand. columnsFor
 * decides the column count and width. heightForWidth reports the height that the scroll area's
 * resizable widget needs. Clicks on cells and on filter segments write back into the same state,
 * whose changed signal then drives the grid and the checked segment.
 */
#include "games/shuihu/ui/shuihu_collection_grid.h"

#include "games/shuihu/shuihu_card_geometry.h"
#include "games/shuihu/shuihu_card_texts.h"
#include "games/shuihu/shuihu_page_state.h"
#include "games/shuihu/shuihu_portrait_library.h"
#include "games/shuihu/ui/shuihu_card_painting.h"
#include "games/shuihu/ui/shuihu_panel.h"
#include "games/shuihu/ui/shuihu_style.h"
#include "platform/ui/fitting_label.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace ShuihuStyle;
using namespace Qt::StringLiterals;

ShuihuCollectionCell::ShuihuCollectionCell(const ShuihuCardDefinition& card, QWidget* parent)
    : QAbstractButton(parent), m_card(card) {
    // The texts of a card face are part of its picture, lettered on its art.
    setProperty("decorativeText", true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // m_copies starts at -1, so this call gets past the equality guard and sets the locked tooltip
    // and accessible name for a fresh cell.
    setCopies(0);
}

void ShuihuCollectionCell::setCopies(qint64 copies) {
    // refresh calls this for every cell on every state change, so unchanged counts skip rebuilding
    // the texts and repainting.
    if (copies == m_copies) return;
    m_copies = copies;
    setToolTip(collectionCellHelpText(m_card, copies));
    setAccessibleName(copies > 0 ? cardFaceAccessibilityLabel(m_card, copies) : lockedCardAccessibilityLabel(m_card));
    update();
}

void ShuihuCollectionCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Any positive count paints the face with its portrait. Zero or a negative count paints the
    // locked card.
    if (m_copies > 0)
        paintCardFace(painter, rect(), m_card, m_copies, true, portraitImage(m_card));
    else
        paintLockedCard(painter, rect(), m_card);
}

ShuihuCollectionGrid::ShuihuCollectionGrid(ShuihuPageState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // With height-for-width on, the resizable scroll area asks heightForWidth for the grid's
    // height at the viewport's width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const ShuihuCardDefinition& card : ShuihuCardDefinition::all()) {
        auto* cell = new ShuihuCollectionCell(card, this);
        // Copies are read when the click happens, so the selection carries the count that refresh
        // last set.
        connect(cell, &QAbstractButton::clicked, this, [this, cell] { m_state.selectCard(cell->copies(), cell->card()); });
        m_cells.append(cell);
    }
    connect(&m_state, &ShuihuPageState::changed, this, &ShuihuCollectionGrid::refresh);
    // Fills copies and visible cells before the first show, since no changed signal has fired yet.
    refresh();
}

ShuihuCollectionGrid::Columns ShuihuCollectionGrid::columnsFor(double width) {
    // Padding is taken off both sides first. Column spacing sits only between columns, which is
    // why one spacing is added back before dividing.
    const double inner = std::max(0.0, width - 2 * padding);
    Columns c;
    // Example: width 500 gives inner 496 and count floor(506 / 120) = 4. Width 0 gives floor(10 /
    // 120) = 0, which is lifted to 1.
    c.count = std::max(1, int(std::floor((inner + columnSpacing) / (minimumColumnWidth + columnSpacing))));
    // Width 500 gives (496 - 30) / 4 = 116.5. Width 300 gives count 2 and (296 - 10) / 2 = 143,
    // which is clamped to 132. Width 0 gives 0.
    c.width = std::clamp((inner - columnSpacing * (c.count - 1)) / c.count, 0.0, maximumColumnWidth);
    return c;
}

int ShuihuCollectionGrid::heightForWidth(int width) const {
    const Columns c = columnsFor(width);
    // Rounds up, so a partly filled last row still counts. For example, 108 cells in 4 columns
    // make 27 rows.
    const qsizetype rows = (m_shown.size() + c.count - 1) / c.count;
    // With nothing shown, only the padding remains, which is 4.
    if (rows == 0) return int(2 * padding);
    const double cellHeight = c.width / shuihuCompactCardAspect;
    // Rows are separated by rowSpacing only between them, hence rows - 1. The result is rounded up
    // so the last row is never cut off.
    return int(std::ceil(2 * padding + rows * cellHeight + (rows - 1) * rowSpacing));
}

QSize ShuihuCollectionGrid::sizeHint() const {
    // 4 + 528 + 30 = 562. columnsFor(562) yields exactly four columns of the maximum width 132.
    const int width = int(2 * padding + 4 * maximumColumnWidth + 3 * columnSpacing);
    return {width, heightForWidth(width)};
}

QList<ShuihuCollectionCell*> ShuihuCollectionGrid::visibleCells() const {
    return m_shown;
}

ShuihuCollectionCell* ShuihuCollectionGrid::cell(qint64 rank) const {
    // Ranks start at 1. Any rank outside 1 to the cell count gives nullptr rather than indexing
    // out of range.
    return rank >= 1 && rank <= m_cells.size() ? m_cells[rank - 1] : nullptr;
}

void ShuihuCollectionGrid::refresh() {
    QList<ShuihuCollectionCell*> shown;
    // The grid's order follows filteredCards. The cell for a rank is taken at index rank - 1, so
    // ranks must run from 1 in cell order.
    for (const ShuihuCardDefinition& card : m_state.filteredCards()) shown.append(m_cells[card.rank - 1]);
    // All cells get their counts, including hidden ones, so a cell that a later filter reveals
    // already shows the right face.
    for (ShuihuCollectionCell* cell : m_cells) cell->setCopies(m_state.copies(cell->card().rank));
    // When the filtered list is unchanged, only the counts needed updating. Visibility and
    // geometry stay as they were.
    if (shown == m_shown) return;
    m_shown = shown;
    for (ShuihuCollectionCell* cell : m_cells) cell->setVisible(m_shown.contains(cell));
    // Tells the scroll area that heightForWidth changed with the number of rows.
    updateGeometry();
    layoutCells();
}

void ShuihuCollectionGrid::resizeEvent(QResizeEvent*) {
    layoutCells();
}

void ShuihuCollectionGrid::layoutCells() {
    // Layout reads the current width every time, so a resize and a change of the shown list both
    // place cells the same way.
    const Columns c = columnsFor(width());
    const double cellHeight = c.width / shuihuCompactCardAspect;
    const double used = c.count * c.width + (c.count - 1) * columnSpacing;
    // Centres the block of columns. For example, width 300 uses 2 × 132 + 10 = 274, which leaves a
    // left offset of 13.
    const double left = (width() - used) / 2;
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        const qsizetype row = i / c.count, column = i % c.count;
        const QRectF frame(left + column * (c.width + columnSpacing), padding + row * (cellHeight + rowSpacing), c.width,
                           cellHeight);
        // toAlignedRect takes the smallest integer rectangle that holds the fractional frame.
        m_shown[i]->setGeometry(frame.toAlignedRect());
    }
}

ShuihuCollectionColumn::ShuihuCollectionColumn(ShuihuPageState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_filter(new QButtonGroup(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // In the narrowest window the title shrinks a little to keep its one
    // line beside the filter: a second line would push the grid box past the
    // column's fixed height.
    auto* title = new FittingLabel(this);
    title->setObjectName(u"shuihuCollectionTitle"_s);
    title->setText(u"水浒一百单八将卡册 / Water Margin 108"_s);
    title->setFont(shuihuFont(17, QFont::Bold));
    title->setMinimumScaleFactor(0.75);
    auto* subtitle = new QLabel(u"天罡 36 · 地煞 72 · 重复卡保留张数"_s, this);
    subtitle->setFont(shuihuFont(10, QFont::Medium));
    subtitle->setStyleSheet(u"color: %1;"_s.arg(cssColor(black(0.68))));
    titles->addWidget(title);
    titles->addWidget(subtitle);

    // The segmented filter, labelled for assistive technology.
    auto* segments = new QWidget(this);
    segments->setObjectName(u"shuihuFilter"_s);
    segments->setAccessibleName(u"筛选 / Filter"_s);
    // The fixed width of 270 is shared by the segments, which expand equally.
    segments->setFixedWidth(270);
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    const QString segmentStyle =
        u"QPushButton { background: %1; color: %2; border: 1px solid %3; padding: 3px 6px; }"
        "QPushButton:checked { background: white; color: black; font-weight: 600; }"_s.arg(
            cssColor(black(0.06)), cssColor(black(0.75)), cssColor(black(0.15)));
    for (CollectionFilter filter : allCollectionFilters) {
        auto* segment = new QPushButton(segmentText(filter), segments);
        segment->setObjectName(rawValue(filter));
        segment->setCheckable(true);
        segment->setChecked(filter == m_state.filter());
        segment->setFont(shuihuFont(11, QFont::Medium));
        segment->setStyleSheet(segmentStyle);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The button id is the filter's integer value. idClicked and filterSegment both map back
        // through it.
        m_filter->addButton(segment, int(filter));
        segmentRow->addWidget(segment);
    }
    connect(m_filter, &QButtonGroup::idClicked, this,
            [this](int id) { m_state.setFilter(static_cast<CollectionFilter>(id)); });
    connect(&m_state, &ShuihuPageState::changed, this, [this] {
        // Re-checks the segment for the state's filter, so the selection stays right whoever
        // changed it.
        if (QAbstractButton* current = m_filter->button(int(m_state.filter()))) current->setChecked(true);
    });

    auto* titleRow = new QHBoxLayout;
    // The titles take the room the filter leaves.
    titleRow->addLayout(titles, 1);
    titleRow->addWidget(segments, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);

    auto* box = new ShuihuPanel(black(0.035), black(0.10), 5, this);
    // The box keeps a fixed height, and the grid scrolls inside it instead of growing the column.
    box->setFixedHeight(502);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    m_scroll = new QScrollArea(box);
    m_scroll->setObjectName(u"shuihuCollectionScroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // With horizontal scrolling off, the grid's width follows the viewport, and heightForWidth
    // then sets how far it scrolls.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_grid = new ShuihuCollectionGrid(state);
    m_grid->setAutoFillBackground(false);
    // The grid is built without a parent. The scroll area takes it as its widget and owns it from
    // here.
    m_scroll->setWidget(m_grid);
    boxLayout->addWidget(m_scroll);
    column->addWidget(box);
    // The stretch absorbs any height the column gets beyond the title row and the fixed box.
    column->addStretch(1);
}

QAbstractButton* ShuihuCollectionColumn::filterSegment(CollectionFilter filter) const {
    // Returns nullptr for a filter that has no segment.
    return m_filter->button(int(filter));
}
