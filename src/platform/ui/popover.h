#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>

// A transient panel attached to a spot on the screen, such as a tray icon:
// frameless, closed by any click outside it or by Escape.
class Popover final : public QFrame {
    Q_OBJECT
public:
    // Takes ownership of `content`, whose size hint sets the panel's size.
    explicit Popover(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    bool isShown() const { return isVisible(); }

    // True for a short moment after the panel closed itself because of a
    // click outside it. A click on the anchor that closes the panel must not
    // open it again at once.
    bool closedMomentsAgo() const;

    // Shows the panel below `anchor` (global coordinates), or above it when
    // the screen has no room below. An empty anchor places it at the cursor.
    void showRelativeTo(const QRect& anchor);
    void performClose();

    // Where the panel goes for an anchor on a screen area; public for tests.
    static QPoint placement(const QSize& panel, const QRect& anchor, const QRect& screen);

signals:
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QWidget> m_content;
    QElapsedTimer m_closedTimer;
    bool m_closingOnRequest = false;
};
