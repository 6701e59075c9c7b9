#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

// Plain text over as many lines as the width needs, broken between words
// where it can and anywhere inside a word where it must, so no text, however
// long its words, asks for more width than it is given. For texts that come
// from users or the service (posts, nicknames, notices).
class WrappingLabel final : public QWidget {
    Q_OBJECT
public:
    explicit WrappingLabel(QWidget* parent = nullptr);
    WrappingLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor textColor() const { return m_color; }
    void setTextColor(const QColor& color);

    // The height of the text laid out in `width` pixels.
    static int wrappedHeight(const QString& text, const QFont& font, int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    // The last height asked for, by width.
    mutable int m_cachedWidth = -1;
    mutable int m_cachedHeight = 0;
};

// Lays `text` out in `width` pixels as WrappingLabel does and draws it from
// `topLeft` (for views that paint their own rows).
void drawWrappedText(class QPainter& painter, const QPointF& topLeft, int width, const QString& text, const QFont& font);

// `text` laid out in `width` pixels as WrappingLabel does, line by line, for
// views that draw at most `maxLines` lines: when more would follow, the last
// line takes the rest of the text, cut with an ellipsis.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int maxLines);
