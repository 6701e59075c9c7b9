/*
 * Checks the installed card resources. For the anime and drama catalogs it reads each from the
 * main resource bundle, counts the cards whose picture path is found, and prints one line per
 * catalog after the bundle's root.
 */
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
        // A catalog that fails to load or holds no cards is reported missing and marks the report
        // incomplete, but the loop goes on so every catalog still gets its line.
        if (!cards || cards->isEmpty()) {
            out << "missing\n";
            complete = false;
            continue;
        }
        // A card without its picture shows the placeholder for good.
        qsizetype pictures = 0;
        for (const CollectibleCard& card : *cards)
            if (!CollectibleCard::picturePath(kind, card.id, bundle).isEmpty()) ++pictures;
        out << cards->size() << " cards, " << pictures << " pictures\n";
        // For example, 40 cards with 38 pictures makes the whole report false.
        complete = complete && pictures == cards->size();
    }
    out.flush();
    return complete;
}
