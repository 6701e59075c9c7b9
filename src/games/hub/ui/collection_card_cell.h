#pragma once

#include "games/hub/collectible_card.h"

#include <QWidget>

class BundledCardImage;
class ResourceBundle;

// One card of a collection grid: its picture with a copies badge, its
// title, a second line and a detail line. Owned cards (copies of at least 1)
// show the picture clear and framed in gold; the others show it blurred,
// greyed and locked. Cells of one width are of one height whatever their
// texts; the shadow is drawn inside the cell's margin.
class CollectionCardCell final : public QWidget {
    Q_OBJECT
public:
    // Room around the card for its shadow.
    static constexpr int kShadowMargin = 6;

    CollectionCardCell(CollectibleCard card, CardCollectionKind kind, qint64 copies, const ResourceBundle& bundle,
                       QWidget* parent = nullptr);

    const CollectibleCard& card() const { return m_card; }
    qint64 copies() const { return m_copies; }
    bool isOwned() const { return m_copies >= 1; }
    void setCopies(qint64 copies);

    BundledCardImage* image() const { return m_image; }
    // The texts as shown.
    QString badgeText() const;
    QString secondLine() const;
    QString accessibilityLabel() const;
    // The picture's area, in the cell.
    QRectF artRect() const;

    // The height of a cell whose card is `cardWidth` wide (margins included).
    static int heightForCardWidth(double cardWidth);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QRectF cardRect() const;

    CollectibleCard m_card;
    CardCollectionKind m_kind;
    qint64 m_copies;
    BundledCardImage* m_image;
    QWidget* m_overlay;
};
