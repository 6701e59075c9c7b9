/*
 * Checks the card widgets and their painting functions by rendering into transparent ARGB images
 * and sampling single pixels against palette colours within a tolerance. hero maps a rank to its
 * definition, render runs a paint callback on a fresh image, near compares colours channel by
 * channel, and describe names a colour for failure messages. The tests cover height-for-width of
 * each card form, accessible names, where the face, photo, outline and badge land, rank-dependent
 * portrait details, and whether every symbol name the page uses resolves.
 */
#include "games/shuihu/shuihu_card_geometry.h"
#include "games/shuihu/shuihu_card_palette.h"
#include "games/shuihu/shuihu_card_texts.h"
#include "games/shuihu/ui/shuihu_card_art.h"
#include "games/shuihu/ui/shuihu_card_painting.h"
#include "games/shuihu/ui/shuihu_card_views.h"
#include "platform/ui/symbols.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

// Ranks start at 1, so rank 1 is the table's first entry.
const ShuihuCardDefinition& hero(qint64 rank) {
    return ShuihuCardDefinition::all().at(rank - 1);
}

// The image starts fully transparent, so alpha 0 marks pixels nothing painted. The painter is
// ended before returning so all drawing has been applied to the image.
QImage render(QSize size, const std::function<void(QPainter&)>& paint) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    painter.end();
    return image;
}

// Whether two colours are within `tolerance` per channel (antialiasing and
// blending move them a little).
bool near(QColor actual, QColor expected, int tolerance = 12) {
    // Alpha is ignored; only red, green and blue are compared, each within the tolerance.
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Gives the colour as #rrggbb text for gtest failure messages.
std::string describe(QColor c) {
    return c.name().toStdString();
}

// The third constructor argument picks the compact form. Worked numbers: large 248 wide is 451
// high, compact 124 wide is 207 high, a locked card matches the compact height, and a back 225
// wide is 410 high.
TEST(ShuihuCardViewsTest, FacesAskForHeightsOfTheirForm) {
    const ShuihuCardFace large(hero(1), 1, false);
    const ShuihuCardFace compact(hero(1), 1, true);
    EXPECT_EQ(large.heightForWidth(248), 451);
    EXPECT_EQ(compact.heightForWidth(124), 207);
    EXPECT_EQ(ShuihuLockedCard(hero(1)).heightForWidth(124), 207);
    EXPECT_EQ(ShuihuCardBack().heightForWidth(225), 410);
}

// Nickname and name are joined without a separator, then the four stats and the copy count follow.
// A locked card names only its rank, and a back has an empty name.
TEST(ShuihuCardViewsTest, AccessibleNames) {
    ShuihuCardFace face(hero(1), 2, true);
    const ShuihuCardDefinition& card = hero(1);
    EXPECT_EQ(face.accessibleName(), card.star + u"，"_s + card.nickname + card.name + u"，统御"_s +
                                         QString::number(card.command) + u"，武力"_s + QString::number(card.might) +
                                         u"，智力"_s + QString::number(card.wisdom) + u"，魅力"_s +
                                         QString::number(card.charisma) + u"，共2张"_s);
    EXPECT_EQ(ShuihuLockedCard(hero(37)).accessibleName(), u"第37张，尚未获得"_s);
    EXPECT_TRUE(ShuihuCardBack().accessibleName().isEmpty());
}

// A 451-high large card is 248 wide, so in a 348-wide box it is centred with 50 px on each side,
// spanning x 50 to 298. Pixels at x 20 and 330 are therefore transparent, x 50 lies on the
// outline, and the badge sample (287, 440) sits 11 px inside the bottom-right corner.
TEST(ShuihuCardViewsTest, AFaceFitsItsBoxOnPaperWithAnInkBadge) {
    // A box wider than the card: the card is centred and the sides stay empty.
    const QImage image = render({348, 451}, [](QPainter& p) {
        paintCardFace(p, QRectF(0, 0, 348, 451), hero(3), 0, false, std::nullopt);
    });
    const ShuihuCardPalette palette = cardPalette(3);
    EXPECT_EQ(image.pixelColor(20, 200).alpha(), 0);
    EXPECT_EQ(image.pixelColor(330, 200).alpha(), 0);
    // The top-middle pixel is accepted as either paper or ink, with a wide tolerance of 40.
    EXPECT_TRUE(near(image.pixelColor(174, 3), palette.paper, 40) || near(image.pixelColor(174, 3), palette.ink, 40));
    EXPECT_TRUE(near(image.pixelColor(50, 225), palette.ink, 8)) << describe(image.pixelColor(50, 225));  // outline
    // The copies badge sits in the bottom-trailing corner on ink.
    EXPECT_TRUE(near(image.pixelColor(298 - 8 - 3, 451 - 8 - 3), palette.ink, 8));
}

// A solid blue photo is painted into the portrait window and compared with the same card drawn
// without a photo.
TEST(ShuihuCardViewsTest, APhotographFillsThePortraitWindow) {
    QImage photo(60, 100, QImage::Format_RGB32);
    photo.fill(QColor(0, 0, 255));
    // Metrics for the large form at width 248, the same width the images are rendered at.
    const ShuihuCardFaceMetrics m = cardFaceMetrics(false, 248);
    const auto windowCentre = [&](const QImage& image) {
        // Near the window's bottom corner, clear of the drawn figure's middle.
        return image.pixelColor(int(m.padding + 14), 160);
    };
    const QImage withPhoto = render({248, 451}, [&](QPainter& p) {
        paintCardFace(p, QRectF(0, 0, 248, 451), hero(5), 1, false, photo);
    });
    const QImage drawn = render({248, 451}, [&](QPainter& p) {
        paintCardFace(p, QRectF(0, 0, 248, 451), hero(5), 1, false, std::nullopt);
    });
    EXPECT_TRUE(near(windowCentre(withPhoto), QColor(0, 0, 255))) << describe(windowCentre(withPhoto));
    // With a looser tolerance of 60 the drawn card is still far from blue, so the blue in the
    // first image came from the photo.
    EXPECT_FALSE(near(windowCentre(drawn), QColor(0, 0, 255), 60)) << describe(windowCentre(drawn));
}

TEST(ShuihuCardViewsTest, LockedCardAndBackColours) {
    const QImage locked = render({124, 207}, [](QPainter& p) { paintLockedCard(p, QRectF(0, 0, 124, 207), hero(40)); });
    // A locked card's ground is a dark colour, sampled near its top-left.
    EXPECT_TRUE(near(locked.pixelColor(12, 30), QColor::fromRgbF(0.22f, 0.21f, 0.18f), 20)) << describe(locked.pixelColor(12, 30));

    const QImage back = render({225, 410}, [](QPainter& p) { paintCardBack(p, QRectF(0, 0, 225, 410)); });
    // Below the sunburst's centre, straight down, lies a gap between wedges: red ground under the faint gold.
    const QColor ground = back.pixelColor(112, 395);
    // At (112, 395) the back shows mostly red, meaning high red and low green.
    EXPECT_GT(ground.red(), 150) << describe(ground);
    EXPECT_LT(ground.green(), 80) << describe(ground);
}

// Each case samples the centre shifted by dy heights. Worked number for rank 6: 110 - 0.22 × 220 =
// 61.6, which rounds to the point (100, 62).
TEST(ShuihuCardViewsTest, DrawnPortraitHeadgearFollowsTheRank) {
    // rank, colour at the headgear's centre
    const QSize size(200, 220);
    const double w = size.width(), h = size.height();
    const QPointF centre(w / 2, h / 2);
    const struct {
        qint64 rank;
        double dy;  // of the headgear, in heights
        std::function<QColor(const ShuihuCardPalette&)> colour;
    } cases[] = {
        {6, -0.22, [](const ShuihuCardPalette& p) { return p.ink; }},        // the cap
        {2, -0.21, [](const ShuihuCardPalette& p) { return p.accent; }},     // the band
        {4, -0.23, [](const ShuihuCardPalette& p) { return p.secondary; }},  // the block
    };
    for (const auto& c : cases) {
        const ShuihuCardPalette palette = cardPalette(c.rank);
        const QImage image = render(size, [&](QPainter& p) {
            // The white fill puts the portrait on an opaque background before sampling.
            p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
            paintRetroHeroPortrait(p, QRectF(QPointF(0, 0), size), hero(c.rank), palette);
        });
        const QColor at = image.pixelColor((centre + QPointF(0, c.dy * h)).toPoint());
        EXPECT_TRUE(near(at, c.colour(palette))) << c.rank << ' ' << describe(at);
    }
}

// The portrait is painted on the transparent image without a background. Rank 4 is sampled at y
// 110 + 0.035 × 220 ≈ 118; ranks 1 and 3 at y 110 + 0.09 × 220 ≈ 130.
TEST(ShuihuCardViewsTest, DrawnPortraitMouthsFollowTheRank) {
    const QSize size(200, 220);
    const QPointF centre(100, 110);
    const QColor skin = QColor::fromRgbF(0.93f, 0.69f, 0.47f);
    const auto mouthCentre = [&](qint64 rank, double dy) {
        const QImage image = render(size, [&](QPainter& p) {
            paintRetroHeroPortrait(p, QRectF(QPointF(0, 0), size), hero(rank), cardPalette(rank));
        });
        return image.pixelColor((centre + QPointF(0, dy * size.height())).toPoint());
    };
    // Rank 4: an outline only, so its middle shows the face.
    EXPECT_TRUE(near(mouthCentre(4, 0.035), skin)) << describe(mouthCentre(4, 0.035));
    // Ranks 1 and 3: filled with ink.
    EXPECT_TRUE(near(mouthCentre(1, 0.09), cardPalette(1).ink)) << describe(mouthCentre(1, 0.09));
    EXPECT_TRUE(near(mouthCentre(3, 0.09), cardPalette(3).ink)) << describe(mouthCentre(3, 0.09));
}

// Worked number: the badge sits at (100 + 0.25 × 200, 110 - 0.26 × 220) = (150, 52.8), which
// rounds to (150, 53).
TEST(ShuihuCardViewsTest, ANameBadgeWithoutANicknameIsAPlainDisc) {
    ShuihuCardDefinition nameless = hero(7);
    nameless.nickname.clear();
    const QSize size(200, 220);
    const QImage image = render(size, [&](QPainter& p) {
        paintRetroHeroPortrait(p, QRectF(QPointF(0, 0), size), nameless, cardPalette(7));
    });
    // The 10-wide ink disc, with nothing in paper colour on it.
    const QPoint badge = (QPointF(100, 110) + QPointF(0.25 * 200, -0.26 * 220)).toPoint();
    EXPECT_TRUE(near(image.pixelColor(badge), cardPalette(7).ink)) << describe(image.pixelColor(badge));
    // Eight pixels right of the disc's centre lies outside the disc, and alpha 0 there shows
    // nothing else was painted beside it.
    EXPECT_EQ(image.pixelColor(badge + QPoint(8, 0)).alpha(), 0);
}

// Fixed names the page uses are joined by each card's weapon and group symbol. Duplicates from
// many cards are checked again, which is harmless.
TEST(ShuihuCardViewsTest, EverySymbolThePageNamesIsDrawn) {
    QStringList names{u"seal.fill"_s,        u"rectangle.stack.fill"_s, u"clock.fill"_s,
                      u"star.circle.fill"_s, u"hourglass"_s,            u"arrow.clockwise"_s,
                      u"sparkles"_s,         u"rectangle.stack.badge.plus"_s,
                      u"person.crop.circle.badge.checkmark"_s,          u"questionmark"_s,
                      u"crown.fill"_s,       u"crown"_s,                u"mountain.2.fill"_s,
                      u"flame.fill"_s,       u"flame"_s,                u"shield.lefthalf.filled"_s,
                      // every weapon symbol, whether a hero of the table uses it or not
                      u"scope"_s, u"flag.fill"_s, u"burst.fill"_s, u"drop.fill"_s, u"cross.case.fill"_s,
                      u"pencil.and.outline"_s, u"hammer.fill"_s, u"figure.martial.arts"_s, u"link"_s};
    // Adding the per-card symbols covers every symbol the definition table can map to.
    for (const ShuihuCardDefinition& card : ShuihuCardDefinition::all()) {
        names.append(weaponSymbol(card));
        names.append(groupSymbol(card.rank));
    }
    for (const QString& name : names) EXPECT_TRUE(hasSymbol(name)) << name.toStdString();
}

} // namespace
