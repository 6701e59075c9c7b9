// Writes the picture of every anime and drama catalog card into the
// resources folder given: CardAssets/<kind>/<%03d>.jpg, the files the card
// pages load. The pictures are painted from the cards' titles and years, so
// running it again gives the same pictures.
#include "card_art/card_art.h"

#include "platform/resource_bundle.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTextStream>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: kestova-card-art <resources folder>\n";
        return 2;
    }
    const ResourceBundle bundle(args[1]);
    int written = 0;
    for (CardCollectionKind kind : {CardCollectionKind::anime, CardCollectionKind::drama}) {
        const std::optional<QList<CollectibleCard>> cards = CollectibleCard::readCatalog(kind, bundle);
        if (!cards) {
            err << "cannot read the " << cardCollectionKindRawValue(kind) << " catalog under " << args[1] << "\n";
            return 1;
        }
        const QString folder = QDir(args[1]).filePath(QStringLiteral("CardAssets/") + cardCollectionKindRawValue(kind));
        if (!QDir().mkpath(folder)) {
            err << "cannot make " << folder << "\n";
            return 1;
        }
        for (const CollectibleCard& card : *cards) {
            const QString path = QDir(folder).filePath(QString::asprintf("%03lld.jpg", static_cast<long long>(card.id)));
            QImageWriter writer(path, "jpg");
            writer.setQuality(kCardArtQuality);
            writer.setOptimizedWrite(true);
            if (!writer.write(renderCardArt(kind, card))) {
                err << "cannot write " << path << ": " << writer.errorString() << "\n";
                return 1;
            }
            ++written;
        }
    }
    QTextStream(stdout) << written << " card pictures written\n";
    return 0;
}
