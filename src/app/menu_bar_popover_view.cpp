/*
 * Builds the tray popover's content: a header row, a grid of metric cards and the Open and Quit
 * buttons, with card models computed from the application state's system and Codex quota
 * snapshots. menuBarCockpitMetrics turns the two snapshots into five card models, and each
 * CockpitMetricCard keeps one model and refreshes its labels and bar from it in setMetric. The
 * view makes one card per model at construction. On each AppState::changed it queues a single
 * reload, which recomputes the models and hands only the changed ones to their cards, pairing them
 * by position. A card rechecks on every resize and every new metric whether its value fits beside
 * the names or must go below them.
 */
#include "app/menu_bar_popover_view.h"

#include "app/app_icon.h"
#include "app/colored_progress_bar_view.h"
#include "app/menu_bar_status.h"
#include "app/surface_metrics.h"
#include "dashboard/model/cockpit_theme.h"
#include "monitoring/app_state.h"
#include "monitoring/value_texts.h"
#include "platform/ui/fitting_label.h"
#include "platform/ui/status_dot.h"
#include "platform/ui/symbols.h"
#include "platform/ui/text_styles.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>


namespace {

// Shared by the two quota cards: one remaining percentage drives the text, the bar length and the
// tint, so all three agree, and a window with no remaining percent is tinted red by menuBarTint.
MenuBarCockpitMetric quotaMetric(QString title, QString subtitle, const std::optional<CodexQuotaWindow>& window) {
    const std::optional<double> remaining = remainingPercent(window);
    return {std::move(title), std::move(subtitle), percentText(remaining), barFraction(remaining),
            menuBarTint(remaining)};
}

// Only the WindowText role changes, which is the colour a QLabel paints its text with, so the
// label's font and other palette roles are left as they were.
void useSecondaryText(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, themeColor(ColorRole::secondaryLabel));
    label->setPalette(palette);
}


} // namespace

// The order of this list fixes each card's grid position and must not change between calls,
// because reload pairs cards with models by index. The disk percent is computed once so its text
// and bar agree; it uses the rounded text, unlike CPU and memory.
QList<MenuBarCockpitMetric> menuBarCockpitMetrics(const SystemSnapshot& system, const CodexQuotaSnapshot& quota) {
    const double diskPercent = diskUsedPercent(system.diskCapacity);
    return {
        {QStringLiteral("CPU"), QStringLiteral("处理器"), percentText(system.cpuUsage), barFraction(system.cpuUsage),
         ColorRole::blue},
        {QStringLiteral("Mem"), QStringLiteral("内存"), percentText(system.memoryUsedPercent),
         barFraction(system.memoryUsedPercent), ColorRole::teal},
        {QStringLiteral("Disk"), QStringLiteral("硬盘已用"), roundedPercentText(diskPercent), barFraction(diskPercent),
         diskUsedTint(system.diskCapacity)},
        quotaMetric(QStringLiteral("Codex 5h"), QStringLiteral("五小时剩余"), quota.effectiveFiveHourWindow()),
        quotaMetric(QStringLiteral("Codex 1w"), QStringLiteral("一周剩余"), quota.effectiveWeeklyWindow()),
    };
}

// The card's column holds the top row, the 4-pixel bar and a trailing stretch that keeps both at
// the top when the grid row is taller. setMetric fills in the content and places the value once
// from the current width, and resizeEvent corrects that once layout sets the real width.
CockpitMetricCard::CockpitMetricCard(const MenuBarCockpitMetric& metric, QWidget* parent) : QWidget(parent) {
    setMinimumHeight(72);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(7);

    // Kept in a member so placeValue can flip this row between side by side and stacked.
    auto* top = m_top = new QHBoxLayout;
    top->setSpacing(4);
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    m_title = new QLabel(this);
    m_title->setFont(textStyleFont(TextStyle::caption, QFont::DemiBold));
    m_subtitle = new QLabel(this);
    m_subtitle->setFont(textStyleFont(TextStyle::caption2));
    useSecondaryText(m_subtitle);
    names->addWidget(m_title);
    names->addWidget(m_subtitle);
    top->addLayout(names);
    m_value = new FittingLabel(this);
    m_value->setFont(textStyleFont(TextStyle::callout, QFont::DemiBold));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_value->setMinimumScaleFactor(0.72);
    m_value->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    top->addWidget(m_value, 1, Qt::AlignTop);
    column->addLayout(top);

    m_bar = new ColoredProgressBarView(this);
    m_bar->setFixedHeight(4);
    column->addWidget(m_bar);
    column->addStretch(1);
    setMetric(metric);
}

// The stored copy is what reload compares against, so it is always the last model applied. The
// accessible name joins title and value with a space, so a title "CPU" and value V read as "CPU
// V".
void CockpitMetricCard::setMetric(const MenuBarCockpitMetric& metric) {
    m_metric = metric;
    m_title->setText(metric.title);
    m_subtitle->setText(metric.subtitle);
    m_value->setText(metric.value);
    m_bar->setProgress(metric.progress);
    m_bar->setBarColor(metric.tint);
    setAccessibleName(metric.title + QLatin1Char(' ') + metric.value);
    placeValue();
}

// A new width can change whether the value fits beside the names.
void CockpitMetricCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeValue();
}

void CockpitMetricCard::placeValue() {
    // A card is half the popover wide: "Not reported" does not fit beside
    // the names even shrunk, and is better read whole on a line below them.
    const QMargins margins = layout()->contentsMargins();
    // Room inside the 10-pixel side margins: a card 140 wide leaves 120.
    const int room = width() - margins.left() - margins.right();
    const int names = std::max(m_title->sizeHint().width(), m_subtitle->sizeHint().width());
    // Names 50 wide, spacing 4 and a value needing at least 60 make 114, which fits in 120, so the
    // value goes beside; at 130 it would go below.
    const bool beside = names + m_top->spacing() + m_value->leastWidth() <= room;
    const QBoxLayout::Direction direction = beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Returning when the direction is already right avoids setting the layout again on every
    // resize.
    if (m_top->direction() == direction) return;
    m_top->setDirection(direction);
    // Beside, the value takes the row's spare width and sits at its right end; below, it takes no
    // stretch and lines up left under the names.
    m_top->setStretchFactor(m_value, beside ? 1 : 0);
    m_value->setAlignment((beside ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
}

void CockpitMetricCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel antialiased border on whole pixels inside the widget,
    // so its edges are not clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(withOpacity(themeColor(ColorRole::controlBackground), 0.72));
    p.setPen(QPen(themeColor(ColorRole::separator), 1));
    p.drawRoundedRect(box, 8, 8);
}

namespace {

// The icon tile and the running badge of the header row.
class RoundedFill final : public QWidget {
public:
    // The header uses 0.78 for the icon tile and 0.62 for the running badge.
    RoundedFill(double opacity, QWidget* parent) : QWidget(parent), m_opacity(opacity) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(themeColor(ColorRole::controlBackground), m_opacity));
        p.drawRoundedRect(rect(), 8, 8);
    }

private:
    double m_opacity;
};

// The 32-pixel tile with 4-pixel margins leaves exactly 24 pixels for the 24-pixel icon. The
// stretch after the names pushes the badge to the row's right end. The badge's green dot and text
// are set once here, and nothing in this file changes them later.
QWidget* headerRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* tile = new RoundedFill(0.78, row);
    tile->setFixedSize(32, 32);
    auto* tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(4, 4, 4, 4);
    auto* icon = new QLabel(tile);
    icon->setPixmap(applicationIcon().pixmap(24, 24));
    icon->setAlignment(Qt::AlignCenter);
    tileLayout->addWidget(icon);
    layout->addWidget(tile);

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* name = new QLabel(QStringLiteral("Kestova Dunmere"), row);
    name->setFont(textStyleFont(TextStyle::headline));
    auto* english = new QLabel(QStringLiteral("Kestova Dunmere"), row);
    english->setFont(textStyleFont(TextStyle::caption2));
    useSecondaryText(english);
    names->addWidget(name);
    names->addWidget(english);
    layout->addLayout(names);
    layout->addStretch(1);

    auto* badge = new RoundedFill(0.62, row);
    auto* badgeLayout = new QHBoxLayout(badge);
    badgeLayout->setContentsMargins(8, 5, 8, 5);
    badgeLayout->setSpacing(5);
    badgeLayout->addWidget(new StatusDot(7, ColorRole::green, badge));
    auto* running = new QLabel(QStringLiteral("运行中"), badge);
    running->setFont(textStyleFont(TextStyle::caption2));
    useSecondaryText(running);
    badgeLayout->addWidget(running);
    layout->addWidget(badge);
    return row;
}

// The label colour serves both the icon and the text, so they match. Only the prominent button
// gets a style sheet, with the accent as its background and a darker shade of it while pressed.
QPushButton* button(const QString& text, const QString& symbol, bool prominent, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    const QColor accent = themeColor(ColorRole::accent);
    // White on the desktop's blue falls short of body-text contrast.
    const QColor label = prominent ? labelOn(accent) : themeColor(ColorRole::label);
    b->setIcon(symbolIcon(symbol, label));
    b->setFont(textStyleFont(TextStyle::subheadline));
    b->setAutoDefault(false);
    if (prominent) {
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 5px;"
                                        " padding: 3px 10px; } QPushButton:pressed { background: %3; }")
                             .arg(accent.name(), label.name(), accent.darker(120).name()));
    }
    return b;
}

} // namespace

MenuBarPopoverView::MenuBarPopoverView(AppState& state, std::function<void()> openDashboard,
                                       QList<PopoverGridColumn> columns, QWidget* parent)
    : QWidget(parent), m_state(state), m_openDashboard(std::move(openDashboard)) {
    setObjectName("menuBarPopover");
    setFixedWidth(kWidth);
    setAutoFillBackground(true);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(14, 14, 14, 14);
    stack->setSpacing(12);
    stack->addWidget(headerRow(this));

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    // At least one column, so the division below never divides by zero when no columns are given.
    // With two columns the five cards land at (0,0), (0,1), (1,0), (1,1) and (2,0).
    const int columnCount = std::max<int>(1, int(columns.size()));
    // QGridLayout has a single horizontal spacing, so only the first column's value is used, or 8
    // when no columns are given.
    grid->setHorizontalSpacing(columns.isEmpty() ? 8 : columns.first().spacing);
    for (int c = 0; c < columnCount; ++c) {
        // Equal stretch makes the columns share the width. Columns with no entry in `columns` get
        // no minimum width.
        grid->setColumnStretch(c, 1);
        if (c < columns.size()) grid->setColumnMinimumWidth(c, columns[c].minimumWidth);
    }
    // The cards are made once here; reload never adds or removes any, so their count stays the
    // number of models at construction.
    const QList<MenuBarCockpitMetric> initial = metrics();
    for (int i = 0; i < initial.size(); ++i) {
        auto* card = new CockpitMetricCard(initial[i], this);
        m_cards.append(card);
        grid->addWidget(card, i / columnCount, i % columnCount);
    }
    stack->addLayout(grid);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(themeColor(ColorRole::separator).name(QColor::HexArgb)));
    stack->addWidget(divider);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    QPushButton* open = button(QStringLiteral("打开 / Open"), QStringLiteral("gauge.with.dots.needle.bottom.50percent"), true, this);
    open->setObjectName("openButton");
    QPushButton* quit = button(QStringLiteral("退出 / Quit"), QStringLiteral("power"), false, this);
    quit->setObjectName("quitButton");
    buttons->addWidget(open);
    buttons->addWidget(quit);
    buttons->addStretch(1);
    stack->addLayout(buttons);

    // The check keeps an empty std::function from being called, which would throw.
    connect(open, &QPushButton::clicked, this, [this] {
        if (m_openDashboard) m_openDashboard();
    });
    connect(quit, &QPushButton::clicked, this, &MenuBarPopoverView::quitRequested);
    connect(&m_state, &AppState::changed, this, [this] {
        // One reload on the next turn covers every field of a refresh.
        if (m_reloadScheduled) return;
        // The flag is set before queueing, and reload clears it first, so a change that arrives
        // during a reload queues another one.
        m_reloadScheduled = true;
        QMetaObject::invokeMethod(this, &MenuBarPopoverView::reload, Qt::QueuedConnection);
    });
}

// Reads the state afresh on each call; nothing is cached.
QList<MenuBarCockpitMetric> MenuBarPopoverView::metrics() const {
    return menuBarCockpitMetrics(m_state.system(), m_state.codexQuota());
}

void MenuBarPopoverView::reload() {
    m_reloadScheduled = false;
    const QList<MenuBarCockpitMetric> current = metrics();
    // Bounded by both lists in case their sizes differ. The defaulted operator== compares every
    // field, so unchanged cards skip setMetric and keep their layout untouched.
    for (int i = 0; i < current.size() && i < m_cards.size(); ++i)
        if (m_cards[i]->metric() != current[i]) m_cards[i]->setMetric(current[i]);
}
