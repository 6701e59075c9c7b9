#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

// Wrapped text of at most `maxLines` lines (the last one shortened with an
// ellipsis when more would follow), broken as WrappingLabel breaks it,
// optionally after a symbol the height of its first line, optionally on a
// rounded fill with padding. Centred, the block stands in the middle of its
// width (each line on its own when there is no symbol).
class TextBlock final : public QWidget {
    Q_OBJECT
public:
    TextBlock(QString text, QFont font, QColor color, int maxLines = 1, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    QFont textFont() const { return m_font; }
    QString symbol() const { return m_symbol; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    void setSymbol(const QString& symbol, const QColor& color, double spacing);
    void setCentered(bool centered);
    void setBackground(const QColor& fill, double cornerRadius, double padding);
    // The lines as laid out in `width`, after wrapping and shortening.
    QStringList lines(double width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double symbolSide() const;
    // The symbol and the gap after it; nothing without a symbol.
    double symbolWidth() const;
    double textWidth(double width) const;

    QString m_text;
    QFont m_font;
    QColor m_color;
    int m_maxLines;
    QString m_symbol;
    QColor m_symbolColor;
    double m_symbolSpacing = 0;
    bool m_centered = false;
    QColor m_fill = Qt::transparent;
    double m_cornerRadius = 0;
    double m_padding = 0;
};
