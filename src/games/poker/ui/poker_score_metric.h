#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A small metric tile of the page header: a tinted symbol beside a caption
// and a value. It takes all the width offered and is at least 66 high.
class PokerScoreMetric final : public QWidget {
    Q_OBJECT
public:
    PokerScoreMetric(QString icon, QString title, QString value, QColor tint, QWidget* parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString& value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_icon;
    QString m_title;
    QString m_value;
    QColor m_tint;
};
