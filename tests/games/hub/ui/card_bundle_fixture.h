#pragma once

// A resource bundle on a temporary folder: catalogs of numbered cards and
// card pictures generated on the spot.

#include "games/hub/card_collection.h"
#include "platform/resource_bundle.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TemporaryCardBundle {
public:
    TemporaryCardBundle() : bundle(folder.path()) {}

    // A catalog of `count` cards numbered from 1, titled "<kind> card <n>";
    // every third has no station and so an empty subtitle.
    void writeCatalog(CardCollectionKind kind, int count) {
        QJsonArray cards;
        for (int id = 1; id <= count; ++id) {
            QJsonObject card{{"id", id}, {"title", QStringLiteral("%1 card %2").arg(cardCollectionKindRawValue(kind)).arg(id)}};
            if (id % 3 != 0) {
                card.insert("premiereYear", 1990 + id);
                card.insert("station", QStringLiteral("Station %1").arg(id));
            }
            cards.append(card);
        }
        write(QStringLiteral("Catalogs/%1.json").arg(cardCollectionKindRawValue(kind)), QJsonDocument(cards).toJson());
    }
    // A JPEG of one colour for card `id`.
    void writePicture(CardCollectionKind kind, qint64 id, QColor color, QSize size = {60, 90}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        QDir(folder.path()).mkpath(directory(kind));
        ASSERT_TRUE(image.save(picturePath(kind, id), "JPG"));
    }
    void write(const QString& relative, const QByteArray& bytes) {
        QDir(folder.path()).mkpath(QFileInfo(relative).path());
        QFile file(folder.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString directory(CardCollectionKind kind) const {
        return QStringLiteral("CardAssets/") + cardCollectionKindRawValue(kind);
    }
    QString picturePath(CardCollectionKind kind, qint64 id) const {
        return folder.filePath(directory(kind) + QString::asprintf("/%03lld.jpg", static_cast<long long>(id)));
    }

    QTemporaryDir folder;
    ResourceBundle bundle;
};
