#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>

// How a panel can be placed on this desktop.
enum class PopoverPlacement {
    // Under its anchor, as a popup that any click outside closes (X11).
    anchored,
    // Where the compositor puts new windows (Wayland, where a client neither
    // places its windows nor hears of clicks outside them): a frameless
    // window that closes as soon as it loses focus.
    byCompositor,
};

// A transient panel attached to a spot on the screen, such as a tray icon:
// frameless, closed by any click outside it (or, where the compositor
// places it, by losing focus) or by Escape. It never stays open behind other
// windows.
class Popover final : public QFrame {
    Q_OBJECT
public:
    // The placement the running desktop allows.
    static PopoverPlacement placementFor(const QString& platformName);

    // Takes ownership of `content`, whose size hint sets the panel's size.
    explicit Popover(QWidget* content, QWidget* parent = nullptr);
    Popover(QWidget* content, PopoverPlacement placement, QWidget* parent = nullptr);

    PopoverPlacement placementKind() const { return m_placement; }

    QWidget* content() const { return m_content; }
    bool isShown() const { return isVisible(); }

    // True for a short moment after the panel closed itself because of a
    // click outside it or lost focus. A click on the anchor that closes the
    // panel must not open it again at once.
    bool closedMomentsAgo() const;

    // Shows the panel below `anchor` (global coordinates), or above it when
    // the screen has no room below. An empty anchor places it at the cursor.
    // Where the compositor places windows, the anchor is not used.
    void showRelativeTo(const QRect& anchor);
    void performClose();

    // Where the panel goes for an anchor on a screen area; public for tests.
    static QPoint placement(const QSize& panel, const QRect& anchor, const QRect& screen);

signals:
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    PopoverPlacement m_placement;
    QPointer<QWidget> m_content;
    QElapsedTimer m_closedTimer;
    bool m_closingOnRequest = false;
};
