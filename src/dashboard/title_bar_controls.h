#pragma once

#include <QWidget>

class QAbstractButton;
class UserDefaults;

// The controls at the top right of the dashboard window: the switch between
// the normal and the sport theme, and the "运行中 / Active" mark. The switch
// is the only writer of "dashboardSportThemeEnabled"; storing the value
// announces the change to every observer of the settings.
class DashboardTitlebarControls final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kSportThemeKey = QStringLiteral("dashboardSportThemeEnabled");
    static constexpr QSize kSize{312, 30};

    explicit DashboardTitlebarControls(UserDefaults& defaults, QWidget* parent = nullptr);

    bool sportModeEnabled() const;
    QAbstractButton* normalButton() const { return m_normal; }
    QAbstractButton* sportButton() const { return m_sport; }
    QWidget* activeMark() const { return m_activeMark; }

    QSize sizeHint() const override { return kSize; }

private:
    void choose(bool sport);
    void showStoredValue();

    UserDefaults& m_defaults;
    QAbstractButton* m_normal;
    QAbstractButton* m_sport;
    QWidget* m_activeMark;
};

// "dashboardSportThemeEnabled" as a Boolean: absent, or not a Boolean, is false.
bool sportThemeEnabled(const UserDefaults& defaults);
