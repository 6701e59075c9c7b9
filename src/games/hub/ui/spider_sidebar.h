#pragma once

#include "games/hub/ui/game_hub_controls.h"

#include <QList>
#include <QWidget>

class DunmereGameHubStore;
class SpiderDailyWinsPanel;
class SpiderToolbar;
class TextBlock;

// The spider page's right column: the title, the statistics, today's wins,
// the controls and the store's notice.
class SpiderSidebar final : public GameHubMaterialPanel {
    Q_OBJECT
public:
    static constexpr int kWidth = 282;

    explicit SpiderSidebar(DunmereGameHubStore& store, QWidget* parent = nullptr);

    void refresh();

    // The statistics cells shown, in order.
    QList<ScoreTile*> statCells() const;
    SpiderDailyWinsPanel* dailyWins() const { return m_dailyWins; }
    SpiderToolbar* toolbar() const { return m_toolbar; }
    // The notice line; hidden (with its divider) while there is no notice.
    TextBlock* noticeLine() const { return m_notice; }
    QWidget* noticeDivider() const { return m_noticeDivider; }

private:
    DunmereGameHubStore& m_store;
    QList<ScoreTile*> m_cells;
    SpiderDailyWinsPanel* m_dailyWins;
    SpiderToolbar* m_toolbar;
    QWidget* m_noticeDivider;
    TextBlock* m_notice;
};

// Today's wins against the daily limit: what remains, a bar of the wins so
// far, and when the count resets (or the limit, while the service named no
// reset time). Red once no win remains.
class SpiderDailyWinsPanel final : public QWidget {
    Q_OBJECT
public:
    explicit SpiderDailyWinsPanel(DunmereGameHubStore& store, QWidget* parent = nullptr);

    QString remainingText() const;
    QColor accentColor() const;
    // The bar's value and total.
    qint64 progressValue() const;
    qint64 progressTotal() const;
    QString captionText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DunmereGameHubStore& m_store;
};
