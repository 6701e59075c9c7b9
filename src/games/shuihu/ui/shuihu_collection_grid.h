#pragma once

#include "community/service/shuihu_card_definition.h"
#include "games/shuihu/shuihu_collection_filter.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QScrollArea;
class ShuihuPageState;

// One card of the album: its compact face when owned, the locked card when
// not. A click asks the page to put it on the stage.
class ShuihuCollectionCell final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ShuihuCollectionCell(const ShuihuCardDefinition& card, QWidget* parent = nullptr);

    const ShuihuCardDefinition& card() const { return m_card; }
    qint64 copies() const { return m_copies; }
    void setCopies(qint64 copies);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ShuihuCardDefinition m_card;
    qint64 m_copies = -1;
};

// The cells of the filtered cards in adaptive columns, 110 to 132 wide with
// 10 between them and 12 between rows, centred, padded 2.
class ShuihuCollectionGrid final : public QWidget {
    Q_OBJECT
public:
    static constexpr double minimumColumnWidth = 110;
    static constexpr double maximumColumnWidth = 132;
    static constexpr double columnSpacing = 10;
    static constexpr double rowSpacing = 12;
    static constexpr double padding = 2;

    explicit ShuihuCollectionGrid(ShuihuPageState& state, QWidget* parent = nullptr);

    // The cells shown, in order.
    QList<ShuihuCollectionCell*> visibleCells() const;
    ShuihuCollectionCell* cell(qint64 rank) const;

    // Columns and their width for a grid `width` wide.
    struct Columns {
        int count = 1;
        double width = minimumColumnWidth;
    };
    static Columns columnsFor(double width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void refresh();
    void layoutCells();

    ShuihuPageState& m_state;
    QList<ShuihuCollectionCell*> m_cells;  // all 108, in rank order
    QList<ShuihuCollectionCell*> m_shown;
};

// The page's right column: the album's title, the filter and the grid.
class ShuihuCollectionColumn final : public QWidget {
    Q_OBJECT
public:
    explicit ShuihuCollectionColumn(ShuihuPageState& state, QWidget* parent = nullptr);

    ShuihuCollectionGrid* grid() const { return m_grid; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QAbstractButton* filterSegment(CollectionFilter filter) const;

private:
    ShuihuPageState& m_state;
    QButtonGroup* m_filter;
    QScrollArea* m_scroll;
    ShuihuCollectionGrid* m_grid;
};
