#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;
class TouchBar;

// A strip of controls above the keyboard, as some laptops have. The
// application describes its bar and makes items on request; the host decides
// whether the bar is shown at all.

// One item of the bar; its view is what the strip shows.
struct TouchBarItem {
    QString identifier;
    QString customizationLabel;
    std::unique_ptr<QWidget> view;

    TouchBarItem(QString identifier, QString customizationLabel, std::unique_ptr<QWidget> view);
    ~TouchBarItem();
};

// Makes the items of a bar when the host asks for them.
class TouchBarDelegate {
public:
    virtual ~TouchBarDelegate() = default;
    // An item for the identifier, or none for identifiers it does not know.
    virtual std::unique_ptr<TouchBarItem> makeItem(TouchBar& bar, const QString& identifier) = 0;
};

class TouchBar {
public:
    // The host's flexible space between items.
    static inline const QString flexibleSpaceIdentifier = QStringLiteral("touchbar.flexibleSpace");

    TouchBarDelegate* delegate = nullptr;
    QString customizationIdentifier;
    QStringList defaultItemIdentifiers;
    QStringList customizationAllowedItemIdentifiers;
    QStringList customizationRequiredItemIdentifiers;
};

// The application's bar. This desktop has no Touch Bar: the bar is kept but
// never shown, and no item is ever asked for.
namespace TouchBarHost {
bool isAvailable();
// Installs the application's bar; returns whether it will be shown.
bool setApplicationTouchBar(std::shared_ptr<TouchBar> bar);
std::shared_ptr<TouchBar> applicationTouchBar();
} // namespace TouchBarHost
