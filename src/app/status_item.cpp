/*
 * Wraps an optional QSystemTrayIcon. The tool tip and icon are stored on the item whether or not
 * the tray icon exists, and attachButton creates the tray icon later and passes them on to it.
 */
#include "app/status_item.h"

#include <QSystemTrayIcon>

StatusItem::StatusItem(bool withButton, QObject* parent) : QObject(parent) {
    if (withButton) attachButton();
}

StatusItem::~StatusItem() = default;

void StatusItem::attachButton() {
    // Repeated calls make only one tray icon.
    if (m_tray) return;
    m_tray = new QSystemTrayIcon(this);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // There is no menu: a click with either button opens or closes the popover.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) emit clicked();
    });
    m_tray->setToolTip(m_toolTip);
    // Going through setIcon also shows the tray icon; with no icon set yet it stays hidden.
    if (!m_icon.isNull()) setIcon(m_icon);
}

void StatusItem::setToolTip(const QString& text) {
    m_toolTip = text;
    if (m_tray) m_tray->setToolTip(text);
}

void StatusItem::setIcon(const QIcon& icon) {
    m_icon = icon;
    if (!m_tray) return;
    m_tray->setIcon(icon);
    // The tray icon is shown only from here, and only when a system tray is available.
    if (!m_tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable()) m_tray->show();
}

QRect StatusItem::geometry() const {
    // Without a tray icon the rectangle is empty.
    return m_tray ? m_tray->geometry() : QRect();
}
