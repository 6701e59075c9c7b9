#pragma once

#include <QPushButton>
#include <QColor>
#include <QFont>

// A filled, bordered button with a symbol before its label: the strong
// action of a card (retry, next hand, sign in).
class PokerProminentButton final : public QPushButton {
    Q_OBJECT
public:
    PokerProminentButton(QString symbol, QString label, QColor tint, QFont font, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_symbol;
    QColor m_tint;
    QFont m_font;
};
