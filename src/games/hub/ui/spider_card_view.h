#pragma once

#include "games/hub/spider_rules.h"

#include <QColor>
#include <QWidget>

class QPainter;

// One spider card, face up (corner index and a large suit in the middle)
// or face down (a patterned back). A picked-up card is framed in gold,
// casts a larger shadow and sits 5 points higher. Every size follows the
// card's width; the card is 1.42 times as tall.
class SpiderCardView final : public QWidget {
    Q_OBJECT
public:
    SpiderCardView(SpiderCard card, double width, bool isSelected, QWidget* parent = nullptr);

    const SpiderCard& card() const { return m_card; }
    bool isSelected() const { return m_isSelected; }

    // Paints a card of `width` whose unraised frame has its top-left corner
    // at `topLeft` (the shadow and the raise reach outside that frame).
    static void paint(QPainter& painter, QPointF topLeft, const SpiderCard& card, double width, bool isSelected,
                      bool withShadow = true);
    static QString suitSymbol(SpiderSuit suit);
    static QColor suitColor(SpiderSuit suit);
    static double cornerRadius(double width);
    static QString accessibilityLabel(const SpiderCard& card);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // Room above the card for the raise and around it for the shadow.
    static constexpr int kMargin = 10;

    SpiderCard m_card;
    double m_width;
    bool m_isSelected;
};
