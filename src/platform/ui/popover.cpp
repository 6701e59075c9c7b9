#include "platform/ui/popover.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kGap = 4;
constexpr int kReopenGuardMs = 250;
} // namespace

Popover::Popover(QWidget* content, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), m_content(content) {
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
    int y = anchor.bottom() + 1 + kGap;
    if (y + panel.height() > screen.bottom() + 1 && anchor.top() - kGap - panel.height() >= screen.top())
        y = anchor.top() - kGap - panel.height();
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - panel.width()));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - panel.height()));
    return {x, y};
}

void Popover::showRelativeTo(const QRect& anchor) {
    const QRect spot = anchor.isValid() && !anchor.isEmpty() ? anchor : QRect(QCursor::pos(), QSize(1, 1));
    QScreen* screen = QGuiApplication::screenAt(spot.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    adjustSize();
    const QRect area = screen ? screen->availableGeometry() : QRect(spot.center(), size());
    move(placement(size(), spot, area));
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
    if (m_closingOnRequest) m_closedTimer.invalidate();
    else m_closedTimer.start();
    emit closed();
}

void Popover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        performClose();
        return;
    }
    QFrame::keyPressEvent(event);
}
