#include "app/resource_report.h"

#include "games/hub/card_collection.h"
#include "games/hub/collectible_card.h"
#include "platform/resource_bundle.h"

#include <QTextStream>

bool reportResources(QTextStream& out) {
    const ResourceBundle& bundle = ResourceBundle::main();
    out << "resources: " << bundle.rootPath() << '\n';
    bool complete = true;
    for (CardCollectionKind kind : {CardCollectionKind::anime, CardCollectionKind::drama}) {
        const auto cards = CollectibleCard::readCatalog(kind, bundle);
        out << "catalog " << cardCollectionKindRawValue(kind) << ": ";
        if (cards && !cards->isEmpty()) out << cards->size() << " cards\n";
        else out << "missing\n";
        complete = complete && cards && !cards->isEmpty();
    }
    out.flush();
    return complete;
}
