#pragma once

#include "community/service/shuihu_records.h"
#include "platform/ui/score_tile.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QToolButton;
class ShuihuPageState;

// One tile of the header: a tinted symbol beside a caption and a value. At
// least 145 wide and 66 high.
class ShuihuScoreMetric final : public ScoreTile {
    Q_OBJECT
public:
    ShuihuScoreMetric(QString icon, QString title, QColor tint, QWidget* parent = nullptr);
};

// How much of the set is owned: a label with the percentage, a bar, and
// the line on the completion reward.
class ShuihuSetProgress final : public QWidget {
    Q_OBJECT
public:
    explicit ShuihuSetProgress(QWidget* parent = nullptr);

    // The collection the block shows; none counts as nothing owned.
    void setStatus(const std::optional<ShuihuCollectionStatus>& status);
    QString percentText() const;
    QString rewardLine() const;
    // The width of the bar's fill at the current width.
    double fillWidth() const;
    QRectF trackRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<ShuihuCollectionStatus> m_status;
};

// The page's header: points, unique cards, today's draws, the set progress
// and the refresh button.
class ShuihuPageHeader final : public QWidget {
    Q_OBJECT
public:
    explicit ShuihuPageHeader(ShuihuPageState& state, QWidget* parent = nullptr);

    ShuihuScoreMetric* pointsMetric() const { return m_points; }
    ShuihuScoreMetric* uniqueMetric() const { return m_unique; }
    ShuihuScoreMetric* drawsMetric() const { return m_draws; }
    ShuihuSetProgress* progress() const { return m_progress; }
    QToolButton* refreshButton() const { return m_refresh; }

private:
    void refresh();

    ShuihuPageState& m_state;
    ShuihuScoreMetric* m_points;
    ShuihuScoreMetric* m_unique;
    ShuihuScoreMetric* m_draws;
    ShuihuSetProgress* m_progress;
    QToolButton* m_refresh;
    QString m_refreshSymbol;
};
