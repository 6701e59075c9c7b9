#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// A symbol before a text that wraps onto more lines when it must; the
// symbol takes the height of the text's first line.
class PokerIconLabel final : public QWidget {
    Q_OBJECT
public:
    PokerIconLabel(QString symbol, QString text, QFont font, QColor color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    void setSymbol(const QString& symbol);
    // Centres the symbol and the text in the width given, on one line.
    void setCentered(bool centered);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double iconSide() const;
    QRectF textRect(double width) const;

    QString m_symbol;
    QString m_text;
    QFont m_font;
    QColor m_color;
    bool m_centered = false;
};
