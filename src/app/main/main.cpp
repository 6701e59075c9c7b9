#include "app/app_delegate.h"
#include "app/app_icon.h"
#include "app/resource_report.h"
#include "platform/termination_signals.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("kestova-dunmere");
    // No display name: Qt would append it to every window title, doubling
    // the dashboard's and crowding the dialogs'.
    // Ties the windows to the installed desktop entry (its name and icon).
    QGuiApplication::setDesktopFileName("kestova-dunmere");
    QApplication::setWindowIcon(applicationIcon());

    if (qEnvironmentVariableIsSet(kReportResourcesVariable)) {
        QTextStream out(stdout);
        return reportResources(out) ? 0 : 1;
    }

    // Ending the desktop session stops the process; the shutdown still runs.
    quitOnTerminationSignals();

    AppDelegate delegate;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
