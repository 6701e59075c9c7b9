/*
 * Keeps the application's bar in one process-wide shared pointer; the host reports no Touch Bar,
 * so installing a bar always returns false.
 */
#include "platform/ui/touch_bar.h"

#include <QWidget>

TouchBarItem::TouchBarItem(QString identifier_, QString customizationLabel_, std::unique_ptr<QWidget> view_)
    : identifier(std::move(identifier_)), customizationLabel(std::move(customizationLabel_)), view(std::move(view_)) {}

// The destructor is defaulted here, where QWidget is a complete type, so the unique_ptr can delete
// the view.
TouchBarItem::~TouchBarItem() = default;

namespace {
std::shared_ptr<TouchBar>& installedBar() {
    static std::shared_ptr<TouchBar> bar;
    return bar;
}
} // namespace

namespace TouchBarHost {

bool isAvailable() {
    return false;
}

bool setApplicationTouchBar(std::shared_ptr<TouchBar> bar) {
    installedBar() = std::move(bar);
    return isAvailable();
}

std::shared_ptr<TouchBar> applicationTouchBar() {
    return installedBar();
}

} // namespace TouchBarHost
