#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// How a score tile is laid out and drawn; each page has its own.
struct ScoreTileLook {
    double padding = 16;    // left and right
    double iconFrame = 24;  // the box the symbol is centred in
    double iconSide = 16;
    double spacing = 10;    // between the symbol box and the texts
    double lineGap = 3;     // between the title and the value
    // The tile's height, its texts centred in it; 0 makes it exactly as tall
    // as its two lines, which then start at its top.
    int height = 66;
    QFont titleFont;
    QFont valueFont;
    QColor titleColor;
    QColor valueColor;
    // Expanding tiles take all the width offered and may shrink to the
    // symbol (and `minimumWidth`); the others keep the width of their texts,
    // at least `minimumWidth`, and carry the title and value for
    // accessibility.
    bool expanding = true;
    int minimumWidth = 0;
};

// A caption over a value, after a tinted symbol when it has one: the metric
// tiles of the game headers and, without a symbol, the statistics of the
// game pages' side panels.
class ScoreTile : public QWidget {
    Q_OBJECT
public:
    ScoreTile(ScoreTileLook look, QString icon, QString title, QString value, QColor tint, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString value() const { return m_value; }
    void setTitle(const QString& title);
    void setValue(const QString& value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // Where the texts start: after the padding and, when there is one, the
    // symbol's box.
    double textLeft() const;
    double textBlockHeight() const;

    ScoreTileLook m_look;
    QString m_icon;
    QString m_title;
    QString m_value;
    QColor m_tint;
};
