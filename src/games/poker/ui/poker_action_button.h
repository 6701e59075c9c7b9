#pragma once

#include <QAbstractButton>
#include <QColor>

// One button of the action bar: a symbol above a one-line label on a
// rounded rectangle of the button's tint; dimmed and grey when disabled.
class PokerActionButton final : public QAbstractButton {
    Q_OBJECT
public:
    PokerActionButton(QString symbol, QString label, QColor tint, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return text(); }

    QSize sizeHint() const override { return {88, 46}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_symbol;
    QColor m_tint;
};
