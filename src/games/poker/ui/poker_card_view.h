#pragma once

#include "games/poker/poker_card.h"

#include <QSizeF>
#include <QWidget>

#include <optional>

class PokerAnimatedValue;
class QPainter;

// One playing card: its face, its back (when face down, with or without a
// card), or an empty dashed slot (no card). A highlighted card, one of the
// winning hand, gets a gold outline and grows to 1.05 with a spring.
class PokerCardView final : public QWidget {
    Q_OBJECT
public:
    // Card sizes in points.
    static constexpr QSizeF boardSize{58, 82};
    static constexpr QSizeF userSize{54, 76};
    static constexpr QSizeF compactSize{36, 51};

    PokerCardView(std::optional<PokerCard> card, bool faceDown, QSizeF size, bool highlighted,
                  QWidget* parent = nullptr);

    void setCard(std::optional<PokerCard> card, bool faceDown, bool highlighted);

    // Paints a card framed to `frame`, grown about its centre by `scale`.
    static void paint(QPainter& painter, const QRectF& frame, const std::optional<PokerCard>& card, bool faceDown,
                      bool highlighted, double scale);
    // The scale a highlight animates to.
    static double highlightScale(bool highlighted) { return highlighted ? 1.05 : 1.0; }
    // A spring of response 0.28 s and damping 0.72, as an animation.
    static PokerAnimatedValue* makeHighlightAnimation(QWidget* widget, bool highlighted);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<PokerCard> m_card;
    bool m_faceDown;
    QSizeF m_size;
    bool m_highlighted;
    PokerAnimatedValue* m_scale;
};
