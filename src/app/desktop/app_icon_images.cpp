// Writes the application's icon, drawn by its own code, as PNG images into a
// hicolor icon theme tree: <dir>/hicolor/<N>x<N>/apps/kestova-dunmere.png.
// The build runs it so the installed icon is the one the program draws.

#include "app/app_icon.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv) {
    // A build step: no display is needed to draw.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: " << argv[0] << " OUTPUT_DIR\n";
        return 2;
    }
    const QIcon icon = applicationIcon();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        const QString file = folder + QStringLiteral("/kestova-dunmere.png");
        if (!QDir().mkpath(folder) || !icon.pixmap(size, size).save(file, "PNG")) {
            err << "could not write " << file << '\n';
            return 1;
        }
    }
    return 0;
}
