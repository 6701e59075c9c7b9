#pragma once

#include <QColor>
#include <QWidget>

class QVBoxLayout;

// How an overlay dims the page and draws its card.
struct PokerOverlayStyle {
    double dim = 0.62;      // black over the page
    QColor fill;            // the card
    QColor stroke;          // its 1-point outline
    double shadowOpacity = 0.45;
    double shadowRadius = 24;
    double shadowOffset = 12;
    int cardWidth = 0;      // 0: as wide as the content
    int spacing = 14;
};

// A layer over the whole page that dims it and holds a card in its middle;
// the card's rows go into cardLayout(), centred, inset 28 points.
class PokerOverlay : public QWidget {
    Q_OBJECT
public:
    PokerOverlay(PokerOverlayStyle style, QWidget* parent);

    QWidget* card() const { return m_card; }
    QVBoxLayout* cardLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PokerOverlayStyle m_style;
    QWidget* m_card;
    QVBoxLayout* m_layout;
};

// A small spinning progress indicator.
class PokerSpinner final : public QWidget {
    Q_OBJECT
public:
    explicit PokerSpinner(QColor color, int side = 16, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QColor m_color;
    int m_step = 0;
    int m_timer = 0;
    void timerEvent(QTimerEvent*) override;
};

// A symbol drawn at a fixed size.
class PokerSymbolView final : public QWidget {
    Q_OBJECT
public:
    PokerSymbolView(QString symbol, QColor color, int side, QWidget* parent = nullptr);
    QString symbol() const { return m_symbol; }
    QColor color() const { return m_color; }
    void setSymbol(const QString& symbol, const QColor& color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_symbol;
    QColor m_color;
};
