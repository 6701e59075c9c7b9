#pragma once

#include <QPointer>
#include <QWidget>

class UserDefaults;

// The dashboard's top-level window. The desktop's title bar takes no
// controls of its own, so the window keeps a bar along its top edge whose
// right end holds the title-bar accessory; the content fills the rest.
class DashboardWindow final : public QWidget {
    Q_OBJECT
public:
    // The product name once: its Chinese and English forms are the same.
    static inline const QString kTitle = QStringLiteral("Kestova Dunmere");
    // The size of the content below the bar.
    static constexpr QSize kContentSize{1180, 820};

    explicit DashboardWindow(UserDefaults& defaults, QWidget* parent = nullptr);

    QWidget* contentView() const { return m_content; }
    void setContentView(QWidget* content);
    QWidget* titlebarAccessory() const { return m_accessory; }
    // Replaces an earlier accessory.
    void setTitlebarAccessory(QWidget* accessory);

    // Puts the window in the middle of its screen's available area.
    void center();

signals:
    // The window is closing; its owner drops it.
    void windowWillClose(DashboardWindow* window);

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    UserDefaults& m_defaults;
    QWidget* m_bar;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_accessory;
};
