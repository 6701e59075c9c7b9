#pragma once

#include <QWidget>

// One line of text that shrinks its font down to a share of its size to fit
// the width it gets, and cuts the rest with an ellipsis at the end.
class FittingLabel final : public QWidget {
    Q_OBJECT
public:
    explicit FittingLabel(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The smallest share of the font size the text may shrink to (1: never).
    void setMinimumScaleFactor(double factor);
    void setAlignment(Qt::Alignment alignment);
    void setTextColor(const QColor& color);

    // The font actually used at the current width.
    QFont fittedFont() const;
    // The width the whole text needs at the smallest size it may shrink to.
    int leastWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* event) override;

private:
    QFont smallestFont() const;

    QString m_text;
    double m_minimumScale = 1.0;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor m_color;
};
