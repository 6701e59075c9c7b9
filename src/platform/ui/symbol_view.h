#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A pictogram (see symbols.h) centred in a fixed box, optionally on a filled
// circle or rounded tile of its own. An empty name shows the backdrop alone.
class SymbolView final : public QWidget {
    Q_OBJECT
public:
    enum class Backdrop { none, circle, roundedTile };

    SymbolView(QString symbol, QColor color, QSize box, double symbolSide, QWidget* parent = nullptr);
    void setBackdrop(Backdrop backdrop, QColor fill, double cornerRadius = 0);
    void setSymbol(const QString& symbol, const QColor& color);
    QString symbol() const { return m_symbol; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_symbol;
    QColor m_color;
    double m_symbolSide;
    Backdrop m_backdrop = Backdrop::none;
    QColor m_backdropFill;
    double m_cornerRadius = 0;
};

// A one-point line in `color`: across the width offered, or upright along
// the height; exactly `length` long when that is above 0.
class HairlineDivider final : public QWidget {
    Q_OBJECT
public:
    HairlineDivider(QColor color, Qt::Orientation orientation, QWidget* parent = nullptr);
    HairlineDivider(QColor color, Qt::Orientation orientation, int length, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
};
