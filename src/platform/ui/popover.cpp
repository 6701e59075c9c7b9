/*
 * Shows a content widget in a frameless panel. The panel is either a Qt popup placed at an anchor
 * or a plain window that the compositor places. showRelativeTo sizes and places the panel.
 * hideEvent records whether the close came from performClose or from outside, and closedMomentsAgo
 * reads that timer.
 */
#include "platform/ui/popover.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kGap = 4;
// The time, in milliseconds, for which closedMomentsAgo stays true after an outside close.
constexpr int kReopenGuardMs = 250;
} // namespace

PopoverPlacement Popover::placementFor(const QString& platformName) {
    return platformName.startsWith(QLatin1String("wayland")) ? PopoverPlacement::byCompositor
                                                             : PopoverPlacement::anchored;
}

Popover::Popover(QWidget* content, QWidget* parent)
    : Popover(content, placementFor(QGuiApplication::platformName()), parent) {}

Popover::Popover(QWidget* content, PopoverPlacement placement, QWidget* parent)
    : QFrame(parent, placement == PopoverPlacement::anchored ? Qt::Popup | Qt::FramelessWindowHint
                                                             : Qt::Window | Qt::FramelessWindowHint),
      m_placement(placement), m_content(content) {
    setObjectName("popover");
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
}

bool Popover::closedMomentsAgo() const {
    return m_closedTimer.isValid() && m_closedTimer.elapsed() < kReopenGuardMs;
}

QPoint Popover::placement(const QSize& panel, const QRect& anchor, const QRect& screen) {
    int x = anchor.center().x() - panel.width() / 2;
    // Example: a 200 x 100 panel under the anchor (500, 0, 20, 20) gets x = 509 - 100 = 409 and y
    // = 19 + 1 + 4 = 24.
    int y = anchor.bottom() + 1 + kGap;
    // The panel flips above only when it overflows the bottom and fits entirely above. Otherwise
    // it stays below, and the clamp pulls it up.
    if (y + panel.height() > screen.bottom() + 1 && anchor.top() - kGap - panel.height() >= screen.top())
        y = anchor.top() - kGap - panel.height();
    // The max keeps the clamp range valid when the panel is larger than the screen; the panel then
    // sits at the left or top edge.
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - panel.width()));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - panel.height()));
    return {x, y};
}

void Popover::showRelativeTo(const QRect& anchor) {
    adjustSize();
    if (m_placement == PopoverPlacement::anchored) {
        const QRect spot = anchor.isValid() && !anchor.isEmpty() ? anchor : QRect(QCursor::pos(), QSize(1, 1));
        QScreen* screen = QGuiApplication::screenAt(spot.center());
        if (!screen) screen = QGuiApplication::primaryScreen();
        // With no screen at all, the area is the panel's own size at the spot's centre, so the
        // clamps put its top-left corner there.
        const QRect area = screen ? screen->availableGeometry() : QRect(spot.center(), size());
        move(placement(size(), spot, area));
    }
    show();
    raise();
    activateWindow();
}

void Popover::performClose() {
    m_closingOnRequest = true;
    hide();
    m_closingOnRequest = false;
}

void Popover::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // Only closes from outside start the reopen guard; a close through performClose clears it.
    if (m_closingOnRequest) m_closedTimer.invalidate();
    else m_closedTimer.start();
    emit closed();
}

void Popover::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // Without a popup grab, losing focus stands for the click outside.
    if (event->type() == QEvent::ActivationChange && m_placement == PopoverPlacement::byCompositor &&
        isVisible() && !isActiveWindow())
        hide();
}

void Popover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        performClose();
        return;
    }
    QFrame::keyPressEvent(event);
}
