#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

// Every test binary runs with a GUI application object on the offscreen
// platform, so model tests get an event loop and view tests can render.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
