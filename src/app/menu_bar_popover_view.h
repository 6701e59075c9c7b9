#pragma once

#include "monitoring/codex_quota_snapshot.h"
#include "monitoring/system_snapshot.h"
#include "platform/colors/theme_colors.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class AppState;
class ColoredProgressBarView;
class FittingLabel;
class QBoxLayout;
class QGridLayout;
class QLabel;

// The model of one card of the popover.
struct MenuBarCockpitMetric {
    QString title;    // unique among the cards
    QString subtitle; // Chinese label
    QString value;
    double progress = 0; // 0 to 1
    ColorRole tint = ColorRole::blue;

    friend bool operator==(const MenuBarCockpitMetric&, const MenuBarCockpitMetric&) = default;
};

// CPU, memory, disk, the Codex five-hour window and the weekly window.
QList<MenuBarCockpitMetric> menuBarCockpitMetrics(const SystemSnapshot& system, const CodexQuotaSnapshot& quota);

// One flexible column of the metric grid.
struct PopoverGridColumn {
    int minimumWidth = 10;
    int spacing = 8; // after the column
};

// One metric as a small card: title and subtitle, the value, a tinted bar.
class CockpitMetricCard final : public QWidget {
    Q_OBJECT
public:
    explicit CockpitMetricCard(const MenuBarCockpitMetric& metric, QWidget* parent = nullptr);
    const MenuBarCockpitMetric& metric() const { return m_metric; }
    void setMetric(const MenuBarCockpitMetric& metric);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Beside the names while it fits there, shrunk if need be; below them
    // otherwise.
    void placeValue();

    MenuBarCockpitMetric m_metric;
    QBoxLayout* m_top;
    QLabel* m_title;
    QLabel* m_subtitle;
    FittingLabel* m_value;
    ColoredProgressBarView* m_bar;
};

// The popover's content: the application's name and running badge, the five
// metric cards in a grid, and the Open and Quit buttons. Exactly 300 wide;
// the cards follow every change of the model.
class MenuBarPopoverView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;

    MenuBarPopoverView(AppState& state, std::function<void()> openDashboard, QList<PopoverGridColumn> columns,
                       QWidget* parent = nullptr);

    QList<MenuBarCockpitMetric> metrics() const;
    QList<CockpitMetricCard*> cards() const { return m_cards; }

signals:
    // The Quit button asks the application to end.
    void quitRequested();

private:
    void reload();

    AppState& m_state;
    std::function<void()> m_openDashboard;
    QList<CockpitMetricCard*> m_cards;
    bool m_reloadScheduled = false;
};
