/*
 * Builds one card of a collection grid. The cell paints its shadowed rounded ground and three text
 * rows under the picture. Two children sit exactly over the picture's rectangle: a
 * BundledCardImage showing the art, and above it a mouse-transparent ArtOverlay that draws the
 * lock, the outline and the copies badge. The overlay keeps a reference to its cell and reads
 * isOwned and badgeText at each paint, so a change of copies must relock the image and repaint the
 * overlay. Heights come from width alone, through heightForCardWidth.
 */
#include "games/hub/ui/collection_card_cell.h"

#include "games/hub/ui/bundled_card_image.h"
#include "games/hub/ui/game_hub_controls.h"
#include "games/hub/ui/game_hub_style.h"
#include "platform/ui/symbols.h"
#include "platform/ui/wrapping_label.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace GameHubStyle;

namespace {

constexpr double kPadding = 10;
constexpr double kSpacing = 9;
// The three text rows have fixed heights, so the length of a title or line never changes the
// cell's height or where the next row starts.
constexpr double kTitleHeight = 18;
constexpr double kSecondHeight = 30;
constexpr double kDetailHeight = 28;
constexpr double kArtRadius = 11;
constexpr double kCardRadius = 14;

QFont titleFont() { return GameHubStyle::font(TextStyle::subheadline, QFont::Bold); }
QFont secondFont() { return GameHubStyle::font(TextStyle::caption); }
QFont detailFont() { return GameHubStyle::font(TextStyle::caption2); }
QFont badgeFont() { return GameHubStyle::font(TextStyle::caption2, QFont::Bold); }
QFont lockFont() { return GameHubStyle::font(TextStyle::caption2, QFont::DemiBold); }

// The dark ground of the white texts over a locked picture (its badge and
// the lock's caption): white at 0.92 reads 6:1 on it over the lightest art.
QColor lockedPlate() { return black(0.65); }
// Room between the caption's ink and each end of its plate. It is also taken twice off the width
// the caption may fill before it is elided.
constexpr double kPlatePadding = 6;

// What lies over the picture: the lock (not owned), the outline and the
// copies badge.
class ArtOverlay final : public QWidget {
public:
    explicit ArtOverlay(const CollectionCardCell& cell, QWidget* parent) : QWidget(parent), m_cell(cell) {
        // Clicks fall through to the cell and picture beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const bool owned = m_cell.isOwned();
        // The lock goes down first so the outline and badge lie over it.
        if (!owned) paintLock(p);
        // The outline lies just inside the picture, which clips what is beyond.
        const double lineWidth = owned ? 2 : 1;
        // Half the pen width keeps the whole stroke inside the widget: a 2-wide pen is inset 1, so
        // it covers from the edge to 2 in.
        const double inset = lineWidth / 2;
        const QPainterPath outline = roundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kArtRadius);
        p.setBrush(Qt::NoBrush);
        QPen pen(owned ? spiderGold() : primary(0.12), lineWidth);
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.drawPath(outline);
        paintBadge(p, owned);
    }

private:
    // Where the lock and its caption go, centred on the picture.
    struct LockLayout {
        QRectF symbol;
        QRectF caption;  // the caption's line, the picture's width
        QString text;  // the caption, shortened to the width if it must be
        QRectF plate;  // behind the caption's ink
    };
    // Stacks the symbol (a square one title2 line tall, rounded), a 7-point gap and the caption's
    // line, and centres the group vertically. For example, with a height of 240, a side of 28 and
    // a caption height of 14, top = (240 - 28 - 7 - 14) / 2 = 95.5, and the caption starts at
    // 130.5.
    LockLayout lockLayout() const {
        const QFontMetricsF lockMetrics(GameHubStyle::font(TextStyle::title2)), text(lockFont());
        const double side = std::round(lockMetrics.height());
        const double top = (height() - side - 7 - text.height()) / 2;
        LockLayout layout;
        layout.symbol = QRectF((width() - side) / 2, top, side, side);
        layout.caption = QRectF(0, top + side + 7, width(), text.height());
        // The limit leaves a plate's padding on each side, so the plate never runs past the
        // picture.
        layout.text = text.elidedText(QStringLiteral("收集后解锁清晰卡面"), Qt::ElideRight, width() - 2 * kPlatePadding);
        const double inkWidth = text.horizontalAdvance(layout.text);
        // The plate is as wide as the ink plus the padding on both sides, and reaches 2 above and
        // 2 below the caption's line.
        layout.plate = QRectF((width() - inkWidth) / 2 - kPlatePadding, layout.caption.top() - 2,
                              inkWidth + 2 * kPlatePadding, layout.caption.height() + 4);
        return layout;
    }

    void paintLock(QPainter& p) {
        const LockLayout layout = lockLayout();
        // The shadow is rebuilt only when the widget's pixel size changes, including a change of
        // device pixel ratio; otherwise the blurred layer is reused.
        if (m_lockShadow.size() != size() * devicePixelRatioF()) {
            // The shadow of the lock and its caption, blurred once per size.
            QImage layer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
            layer.setDevicePixelRatio(devicePixelRatioF());
            layer.fill(Qt::transparent);
            QPainter l(&layer);
            l.setRenderHint(QPainter::Antialiasing);
            l.setRenderHint(QPainter::TextAntialiasing);
            paintSymbol(l, layout.symbol, QStringLiteral("lock.fill"), black(0.75));
            l.setFont(lockFont());
            l.setPen(black(0.75));
            l.drawText(layout.caption, Qt::AlignHCenter | Qt::AlignTop, layout.text);
            l.end();
            // A radius of 3 gives blurred a reach of 2 (1.5 rounded away from zero), so three
            // 5-wide box passes run each way.
            m_lockShadow = blurred(layer, 3);
            m_lockShadow.setDevicePixelRatio(devicePixelRatioF());
        }
        // Dropped one point so the shadow falls below the white lock and caption.
        p.drawImage(QPointF(0, 1), m_lockShadow);
        // A shadow alone leaves small white letters faint on light art; the
        // plate keeps them readable on any picture.
        p.fillPath(roundedRect(layout.plate, layout.plate.height() / 2), lockedPlate());
        paintSymbol(p, layout.symbol, QStringLiteral("lock.fill"), white(0.92));
        p.setFont(lockFont());
        p.setPen(white(0.92));
        p.drawText(layout.caption, Qt::AlignHCenter | Qt::AlignTop, layout.text);
    }

    void paintBadge(QPainter& p, bool owned) {
        const QString text = m_cell.badgeText();
        const QFontMetricsF metrics(badgeFont());
        // 7 points of room each side of the text and 4 above and below.
        const QSizeF badge(metrics.horizontalAdvance(text) + 14, metrics.height() + 8);
        // Pinned 7 points in from the picture's top and right edges.
        const QRectF box(width() - 7 - badge.width(), 7, badge.width(), badge.height());
        p.fillPath(roundedRect(box, badge.height() / 2), owned ? spiderGold() : lockedPlate());
        p.setFont(badgeFont());
        p.setPen(owned ? spiderInk() : QColor(Qt::white));
        p.drawText(box, Qt::AlignCenter, text);
    }

    const CollectionCardCell& m_cell;
    QImage m_lockShadow;
};

} // namespace

// The fixed vertical policy together with height-for-width makes layouts ask heightForWidth. The
// image is created before the overlay, so the overlay, as the later sibling, stacks above it.
CollectionCardCell::CollectionCardCell(CollectibleCard card, CardCollectionKind kind, qint64 copies,
                                       const ResourceBundle& bundle, QWidget* parent)
    : QWidget(parent), m_card(std::move(card)), m_kind(kind), m_copies(copies) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_image = new BundledCardImage(kind, m_card.id, bundle, this);
    m_image->setCornerRadius(kArtRadius);
    m_image->setLocked(!isOwned());
    m_overlay = new ArtOverlay(*this, this);
    setAccessibleName(accessibilityLabel());
}

void CollectionCardCell::setCopies(qint64 copies) {
    // An unchanged count skips the relock, the new accessible name and both repaints.
    if (copies == m_copies) return;
    m_copies = copies;
    m_image->setLocked(!isOwned());
    setAccessibleName(accessibilityLabel());
    m_overlay->update();
    update();
}

QString CollectionCardCell::badgeText() const {
    // Owned cards show the count after a multiplication sign; the others show a fixed
    // not-collected label.
    return isOwned() ? QStringLiteral("×%1").arg(m_copies) : QStringLiteral("未收藏");
}

QString CollectionCardCell::secondLine() const {
    const QString subtitle = m_card.subtitle();
    // With no subtitle the card's number stands in, so the second row is never blank.
    return subtitle.isEmpty() ? QStringLiteral("编号 #%1").arg(m_card.id) : subtitle;
}

QString CollectionCardCell::accessibilityLabel() const {
    return m_card.displayTitle() + QStringLiteral("，") +
           (isOwned() ? QStringLiteral("已收藏 %1 张").arg(m_copies) : QStringLiteral("未收藏"));
}

int CollectionCardCell::heightForCardWidth(double cardWidth) {
    const double art = (cardWidth - 2 * kPadding) * 1.5;
    return int(std::ceil(2 * kShadowMargin + 2 * kPadding + art + 3 * kSpacing + kTitleHeight + kSecondHeight +
                         kDetailHeight));
}

int CollectionCardCell::heightForWidth(int width) const {
    // The width given includes both shadow margins, so they are taken off to get the card's width.
    return heightForCardWidth(width - 2 * kShadowMargin);
}

QSize CollectionCardCell::sizeHint() const {
    // A 180-wide card plus margins gives 192 wide, and 375 tall by the sum above.
    const int width = 180 + 2 * kShadowMargin;
    return QSize(width, heightForWidth(width));
}

QRectF CollectionCardCell::cardRect() const {
    return QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
}

QRectF CollectionCardCell::artRect() const {
    const QRectF card = cardRect();
    const double width = card.width() - 2 * kPadding;
    // The height is rounded so the picture's bottom, where the text rows start, falls on a whole
    // pixel.
    return QRectF(card.left() + kPadding, card.top() + kPadding, width, std::round(width * 1.5));
}

void CollectionCardCell::resizeEvent(QResizeEvent*) {
    // Both children take the same pixel-aligned rectangle, so the overlay covers the picture
    // exactly.
    const QRect art = artRect().toAlignedRect();
    m_image->setGeometry(art);
    m_overlay->setGeometry(art);
}

void CollectionCardCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card = cardRect();
    // The shadow is drawn before the fill so the card's face hides the shadow's inner part.
    paintShadow(p, card, kCardRadius, black(0.07), 5, {0, 2});
    p.fillPath(roundedRect(card, kCardRadius), contentBackground());

    const QRectF art = artRect();
    double y = art.bottom() + kSpacing;
    const double width = art.width();
    // Draws up to maxLines wrapped lines starting at y, then moves y on by the row's fixed height
    // plus the spacing, however many lines were drawn.
    auto lines = [&](const QString& text, const QFont& font, const QColor& color, int maxLines, double height) {
        const QFontMetricsF metrics(font);
        p.setFont(font);
        p.setPen(color);
        double lineY = y;
        for (const QString& line : wrappedLines(text, font, width, maxLines)) {
            // The point is a baseline, so the ascent is added to the line's top.
            p.drawText(QPointF(art.left(), lineY + metrics.ascent()), line);
            lineY += metrics.lineSpacing();
        }
        y += height + kSpacing;
    };
    lines(m_card.displayTitle(), titleFont(), primary(0.85), 1, kTitleHeight);
    lines(secondLine(), secondFont(), secondary(), 2, kSecondHeight);
    lines(m_card.detailLine(), detailFont(), secondary(), 2, kDetailHeight);
}
