#include "app/app_delegate.h"
#include "app/app_icon.h"
#include "platform/termination_signals.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("kestova-dunmere");
    QApplication::setApplicationDisplayName("Kestova Dunmere");
    QApplication::setWindowIcon(applicationIcon());

    // Ending the desktop session stops the process; the shutdown still runs.
    quitOnTerminationSignals();

    AppDelegate delegate;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
