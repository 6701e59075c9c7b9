#include "app/app_delegate.h"
#include "app/app_icon.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("kestova-dunmere");
    QApplication::setApplicationDisplayName("Kestova Dunmere");
    QApplication::setWindowIcon(applicationIcon());

    AppDelegate delegate;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
