/*
 * Builds the title bar's two-segment theme switch and its active mark, and keeps the switch in
 * step with the stored sport-theme setting. A click goes to choose, which only writes the setting.
 * The switch is redrawn when the settings emit changed for that key, which runs showStoredValue.
 * showStoredValue sets the checked segment, a stylesheet and the icon tint from the stored
 * Boolean, so a write from anywhere shows up in the switch.
 */
#include "dashboard/title_bar_controls.h"

#include "platform/ui/status_dot.h"
#include "platform/ui/symbols.h"
#include "platform/colors/theme_colors.h"
#include "platform/ui/text_styles.h"
#include "platform/user_defaults.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

bool sportThemeEnabled(const UserDefaults& defaults) {
    // A missing or non-Boolean value falls back to false, which is the normal theme.
    return defaults.boolValue(DashboardTitlebarControls::kSportThemeKey).value_or(false);
}

namespace {

constexpr int kSwitchWidth = 184;

QToolButton* segment(const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setFont(textStyleFont(TextStyle::subheadline));
    // Each segment is half the switch, 92 × 22, so with no spacing the two fill the 184-pixel
    // picker exactly.
    button->setFixedSize(kSwitchWidth / 2, 22);
    return button;
}

} // namespace

DashboardTitlebarControls::DashboardTitlebarControls(UserDefaults& defaults, QWidget* parent)
    : QWidget(parent), m_defaults(defaults) {
    setObjectName("dashboardTitlebarControls");
    setFixedSize(kSize);
    auto* row = new QHBoxLayout(this);
    // The leading stretch pushes the picker and the mark to the right edge, with 8 pixels kept
    // free on the right.
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(10);
    row->addStretch(1);

    auto* picker = new QWidget(this);
    picker->setObjectName("themeSwitch");
    picker->setAccessibleName(QStringLiteral("界面模式 / Display mode"));
    picker->setToolTip(QStringLiteral("切换主界面主题 / Toggle dashboard theme"));
    picker->setFixedWidth(kSwitchWidth);
    auto* segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    m_normal = segment(QStringLiteral("Normal"), picker);
    m_normal->setObjectName("normalSegment");
    m_sport = segment(QStringLiteral("Sport"), picker);
    m_sport->setObjectName("sportSegment");
    // Both segments copy the picker's tooltip, so this must come after the picker's tooltip is
    // set.
    for (QAbstractButton* b : {m_normal, m_sport}) b->setToolTip(picker->toolTip());
    auto* group = new QButtonGroup(picker);
    // Exclusive: checking one segment unchecks the other.
    group->setExclusive(true);
    group->addButton(m_normal);
    group->addButton(m_sport);
    segments->addWidget(m_normal);
    segments->addWidget(m_sport);
    row->addWidget(picker);

    m_activeMark = new QWidget(this);
    m_activeMark->setObjectName("activeMark");
    m_activeMark->setAccessibleName(QStringLiteral("运行中 / Active"));
    auto* mark = new QHBoxLayout(m_activeMark);
    mark->setContentsMargins(0, 0, 0, 0);
    mark->setSpacing(6);
    mark->addWidget(new StatusDot(8, ColorRole::green, m_activeMark));
    auto* active = new QLabel(QStringLiteral("运行中 / Active"), m_activeMark);
    active->setObjectName("activeText");
    active->setFont(textStyleFont(TextStyle::caption, QFont::Medium));
    // The mark reads as one element.
    active->setAccessibleName(QString());
    mark->addWidget(active);
    row->addWidget(m_activeMark);

    // Runs before the connections so the segments start in the stored state.
    showStoredValue();
    connect(m_normal, &QAbstractButton::clicked, this, [this] { choose(false); });
    connect(m_sport, &QAbstractButton::clicked, this, [this] { choose(true); });
    // Changes to other keys are ignored.
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == kSportThemeKey) showStoredValue();
    });
}

bool DashboardTitlebarControls::sportModeEnabled() const {
    return sportThemeEnabled(m_defaults);
}

void DashboardTitlebarControls::choose(bool sport) {
    // Clicking the segment that is already active writes nothing, because the value would not
    // change; the stored state is just reapplied to the segments.
    if (sportModeEnabled() == sport) {
        showStoredValue();
        return;
    }
    // The segments are not touched here; they follow when the changed connection runs
    // showStoredValue.
    m_defaults.setValue(kSportThemeKey, sport);
}

void DashboardTitlebarControls::showStoredValue() {
    const bool sport = sportModeEnabled();
    m_normal->setChecked(!sport);
    m_sport->setChecked(sport);
    // The bar sits on the dashboard's background, so it takes the theme's colours.
    const char* text = sport ? "rgba(255,255,255,235)" : "#1b1d21";
    // Set on this widget, so it styles both segments and the label. %1 is the border, %2 the
    // segment background, %3 the text colour shared by the segments and the label, and %4 the
    // checked segment's background.
    setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid %1; background: %2; color: %3; padding: 0 6px; }"
        "QToolButton#normalSegment { border-top-left-radius: 5px; border-bottom-left-radius: 5px; }"
        "QToolButton#sportSegment { border-left: none; border-top-right-radius: 5px;"
        " border-bottom-right-radius: 5px; }"
        "QToolButton:checked { background: %4; font-weight: 600; }"
        "QLabel#activeText { color: %3; }")
                      .arg(sport ? "rgba(255,255,255,40)" : "rgba(0,0,0,60)",
                           sport ? "rgba(255,255,255,18)" : "rgba(255,255,255,230)", text,
                           sport ? "rgba(232,15,11,150)" : "rgba(0,0,0,38)"));
    // The icon tint matches the text colour of each look.
    const QColor icon = sport ? QColor(255, 255, 255, 235) : themeColor(ColorRole::label, Theme::normal);
    m_normal->setIcon(symbolIcon(QStringLiteral("macwindow"), icon));
    m_sport->setIcon(symbolIcon(QStringLiteral("gauge.with.dots.needle.67percent"), icon));
}
