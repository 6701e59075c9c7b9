#include "support/fake_service/fake_points_service.h"

#include <QCoreApplication>
#include <QTextStream>

// Serves the fake points service on 127.0.0.1 until killed, for trying the
// application by hand:
//   KESTOVA_SERVICE_BASE_URL=<printed address> kestova-dunmere
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FakePointsService service;
    QTextStream out(stdout);
    if (!service.start()) {
        QTextStream(stderr) << "Could not listen on 127.0.0.1\n";
        return 1;
    }
    out << service.baseURL().toString() << Qt::endl;
    return app.exec();
}
