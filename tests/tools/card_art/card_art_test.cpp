// The shipped card pictures: one for every catalog card, where the card
// pages look for it, distinct from each other, and what the generator
// paints for that card.

#include "card_art/card_art.h"

#include "platform/resource_bundle.h"

#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

namespace {

struct ShippedPicture {
    CardCollectionKind kind;
    CollectibleCard card;
    QString path;
};

QList<ShippedPicture> shippedPictures() {
    QList<ShippedPicture> pictures;
    for (CardCollectionKind kind : {CardCollectionKind::anime, CardCollectionKind::drama})
        for (const CollectibleCard& card : CollectibleCard::catalog(kind, ResourceBundle::main()))
            pictures.append({kind, card,
                             ResourceBundle::main().pathForResource(
                                 QString::asprintf("%03lld", static_cast<long long>(card.id)), QStringLiteral("jpg"),
                                 QStringLiteral("CardAssets/") + cardCollectionKindRawValue(kind))});
    return pictures;
}

// Mean difference of two pictures of one size, over every channel, 0 to 255.
double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return sum / (3.0 * x.width() * x.height());
}

TEST(CardArt, EveryCatalogCardShipsADistinctPictureAtTheDrawnSize) {
    const QList<ShippedPicture> pictures = shippedPictures();
    ASSERT_EQ(pictures.size(), 24) << "the anime and drama catalogs hold 12 cards each";
    QList<QImage> thumbnails;
    qint64 bytes = 0;
    for (const ShippedPicture& picture : pictures) {
        ASSERT_FALSE(picture.path.isEmpty()) << cardCollectionKindRawValue(picture.kind).toStdString() << " " << picture.card.id;
        const QImage image(picture.path);
        ASSERT_FALSE(image.isNull()) << picture.path.toStdString();
        EXPECT_EQ(image.size(), kCardArtSize) << picture.path.toStdString();
        bytes += QFileInfo(picture.path).size();
        thumbnails.append(image.scaled(48, 72, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    EXPECT_LT(bytes, 2 * 1024 * 1024) << "the pictures stay small";
    for (qsizetype i = 0; i < thumbnails.size(); ++i)
        for (qsizetype j = i + 1; j < thumbnails.size(); ++j)
            EXPECT_GT(meanDifference(thumbnails[i], thumbnails[j]), 12.0)
                << pictures[i].path.toStdString() << " and " << pictures[j].path.toStdString() << " look alike";
}

TEST(CardArt, ShippedPicturesAreWhatTheGeneratorPaints) {
    const QList<ShippedPicture> pictures = shippedPictures();
    ASSERT_FALSE(pictures.isEmpty());
    // Every card: the same card paints the same picture every time, and the
    // shipped file is that picture (up to the JPEG's loss), so the generator
    // and the files never drift apart.
    for (const ShippedPicture& picture : pictures) {
        const QImage painted = renderCardArt(picture.kind, picture.card);
        EXPECT_EQ(painted, renderCardArt(picture.kind, picture.card)) << picture.path.toStdString();
        EXPECT_LT(meanDifference(painted, QImage(picture.path)), 4.0) << picture.path.toStdString();
    }
}

TEST(CardArt, TitleWordsChooseTheShapes) {
    CollectibleCard card;
    card.originalTitle = QStringLiteral("Letters from Tea Mountain");
    EXPECT_EQ(cardArtWords(card), (QStringList{"letters", "tea", "mountain"}));
    card.originalTitle.reset();
    card.title = QStringLiteral("纸彗星");
    EXPECT_TRUE(cardArtWords(card).isEmpty()) << "no English title: the card's number picks the shapes";
}

}  // namespace
