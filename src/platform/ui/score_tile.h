#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// How a score tile is laid out and drawn; each game page has its own.
struct ScoreTileLook {
    double padding = 16;    // left and right
    double iconFrame = 24;  // the box the symbol is centred in
    double iconSide = 16;
    double spacing = 10;    // between the symbol box and the texts
    QFont titleFont;
    QFont valueFont;
    QColor titleColor;
    QColor valueColor;
    // Expanding tiles take all the width offered and may shrink to the
    // symbol; the others keep the width of their texts, at least
    // `minimumWidth`, and carry the title and value for accessibility.
    bool expanding = true;
    int minimumWidth = 0;
};

// A small metric tile of a page header: a tinted symbol beside a caption
// and a value, 66 high.
class ScoreTile : public QWidget {
    Q_OBJECT
public:
    ScoreTile(ScoreTileLook look, QString icon, QString title, QString value, QColor tint, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString value() const { return m_value; }
    void setValue(const QString& value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ScoreTileLook m_look;
    QString m_icon;
    QString m_title;
    QString m_value;
    QColor m_tint;
};
