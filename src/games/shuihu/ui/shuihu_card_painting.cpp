/*
 * Draws the three card pictures with a QPainter: the owned face in large or compact form, the
 * locked placeholder and the common back. Each public function fits the card into `bounds` through
 * beginCard, which saves the painter; the function restores it once at its end. An empty fit
 * returns early with nothing saved. The face is drawn by FacePainter, which first sums the whole
 * content column's height from metrics and fonts, centres that column on the card, and then lays
 * out rows downward, each returning its bottom y. The locked card and the back centre their lines
 * with paintCentredStack, and every drawing ends by stroking the card's outline.
 */
#include "games/shuihu/ui/shuihu_card_painting.h"

#include "games/shuihu/shuihu_card_geometry.h"
#include "games/shuihu/shuihu_card_palette.h"
#include "games/shuihu/shuihu_card_texts.h"
#include "games/shuihu/ui/shuihu_card_art.h"
#include "games/shuihu/ui/shuihu_style.h"
#include "platform/ui/fitted_text.h"
#include "platform/ui/symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

using namespace ShuihuStyle;
using namespace Qt::StringLiterals;

namespace {

// Symbols are drawn in a square about as wide as a glyph of their font size.
constexpr double kSymbolToFont = 0.9;

// Mitred joins with a limit of 10 stay pointed at sharper angles than Qt's default limit of 2
// would allow before bevelling.
QPen outlinePen(const QColor& color, double width) {
    QPen pen(color, width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

// Outlines `shape` with no fill and leaves this pen and an empty brush set on the painter.
void strokeInside(QPainter& p, const QPainterPath& shape, const QColor& color, double width) {
    p.setPen(outlinePen(color, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

// One text line's height as QFontMetricsF reports it; every row, badge and gap in this file is
// sized from it.
double lineHeight(const QFont& font) {
    return QFontMetricsF(font).height();
}

// The card's rectangle of `aspect` fitted into `bounds`, with the painter
// saved and set up for drawing it; none (and nothing saved) for an empty box.
std::optional<QRectF> beginCard(QPainter& p, const QRectF& bounds, double aspect) {
    const QRectF rect = fitCardRect(bounds, aspect);
    // Nothing is saved when the card is empty, so callers return at once on this path and must not
    // call restore().
    if (rect.width() <= 0 || rect.height() <= 0) return std::nullopt;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    return rect;
}

// Fills the card's rounded shape with `ground` and returns the shape.
QPainterPath fillCardShape(QPainter& p, const QRectF& rect, double radius, const QColor& ground) {
    const QPainterPath shape = roundedRect(rect, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawPath(shape);
    return shape;
}

// The face's content column, top to bottom, laid out from `top`.
class FacePainter {
public:
    // The metrics depend on the compact flag and the fitted card's width, and the palette on the
    // hero's rank, so both stay fixed for one paint.
    FacePainter(QPainter& p, const QRectF& card, const ShuihuCardDefinition& hero, qint64 copies, bool compact,
                const std::optional<QImage>& portrait)
        : p(p), card(card), hero(hero), copies(copies), compact(compact), portrait(portrait),
          m(cardFaceMetrics(compact, card.width())), palette(cardPalette(hero.rank)) {}

    // The sunburst's clip to the card shape sits inside its own save/restore so later rows are not
    // clipped twice. The outline and copies badge are drawn last so they lie above the portrait
    // and the text.
    void paint() {
        const QPainterPath shape = fillCardShape(p, card, m.cornerRadius, palette.paper);
        p.save();
        p.setClipPath(shape, Qt::IntersectClip);
        paintRetroSunburst(p, card, palette.primary, palette.secondary);
        p.restore();

        const double inner = card.width() - 2 * m.padding;
        // y starts half the computed content height above the card's centre. contentHeight must
        // therefore account for every row and gap drawn below, or the column drifts off centre.
        double y = card.center().y() - contentHeight() / 2;
        const double x = card.left() + m.padding;
        y = headerRow(x, y, inner) + m.rowSpacing;
        y = portraitWindow(QRectF(x, y, inner, m.windowHeight)) + m.rowSpacing;
        drawFittedText(p, QRectF(x, y, inner, lineHeight(nameFont())), cardNameLine(hero), nameFont(), palette.ink, 0.68);
        y += lineHeight(nameFont()) + m.rowSpacing;
        if (compact) {
            attributeLine(x, y, inner);
        } else {
            drawFittedText(p, QRectF(x, y, inner, lineHeight(signatureFont())), hero.signature, signatureFont(),
                           shuihuFaded(palette.ink, 0.78), 0.72);
            y += lineHeight(signatureFont()) + m.rowSpacing;
            y = weaponRow(x, y, inner) + m.rowSpacing;
            attributeColumns(x, y, inner);
        }

        strokeInside(p, shape, palette.ink, m.outlineWidth);
        copiesBadge();
    }

private:
    QFont rankFont() const { return shuihuFont(m.rankFontSize, QFont::Black, Design::monospaced); }
    QFont starFont() const { return shuihuFont(m.starFontSize, QFont::Black); }
    QFont nameFont() const { return shuihuFont(m.nameFontSize, QFont::Black, Design::rounded); }
    static QFont signatureFont() { return shuihuFont(11, QFont::Bold); }
    static QFont weaponFont() { return shuihuFont(9, QFont::Bold); }
    static QFont attributeValueFont() { return shuihuFont(10, QFont::Black, Design::monospaced); }
    // The attribute codes read at 8 px at least; smaller, their letters blur into dots.
    static QFont attributeCodeFont() { return shuihuFont(8, QFont::Bold, Design::monospaced); }
    static QFont compactAttributeFont() { return shuihuFont(8, QFont::ExtraBold, Design::monospaced); }

    // The tallest of the rank badge (its text plus vertical padding top and bottom), the star line
    // and the group icon's square.
    double headerHeight() const {
        return std::max({lineHeight(rankFont()) + 2 * m.rankPaddingY, lineHeight(starFont()),
                         m.groupIconFontSize * kSymbolToFont});
    }
    static double attributeColumnHeight() {
        // Value line, a 1 px gap, code line, a 1 px gap, and the 3 px bar drawn in
        // attributeColumns.
        return lineHeight(attributeValueFont()) + 1 + lineHeight(attributeCodeFont()) + 1 + 3;
    }
    double contentHeight() const {
        // The three row gaps here match the gaps after the header, the window and the name. The
        // large form adds two more for the gaps after the signature and after the weapon row.
        double h = 2 * m.padding + headerHeight() + m.windowHeight + lineHeight(nameFont()) + 3 * m.rowSpacing;
        if (compact) return h + lineHeight(compactAttributeFont());
        return h + lineHeight(signatureFont()) + lineHeight(weaponFont()) + attributeColumnHeight() + 2 * m.rowSpacing;
    }

    // The rank badge sits at the left and the group symbol at the right edge. The star name fills
    // the space between them, with 8 px on each side, and its width is clamped to zero when the
    // badge and icon leave no room. Each piece is centred vertically in the header height.
    double headerRow(double x, double y, double width) {
        const double h = headerHeight();
        const QFont rank = rankFont();
        const QString number = cardNumberText(hero.rank);
        const QSizeF badge(QFontMetricsF(rank).horizontalAdvance(number) + 2 * m.rankPaddingX,
                           lineHeight(rank) + 2 * m.rankPaddingY);
        const QRectF badgeRect(x, y + (h - badge.height()) / 2, badge.width(), badge.height());
        inkBadge(badgeRect, number, rank);

        const double icon = m.groupIconFontSize * kSymbolToFont;
        constexpr double spacing = 8;
        paintSymbol(p, QRectF(x + width - icon, y + (h - icon) / 2, icon, icon), groupSymbol(hero.rank),
                          palette.accent);
        const double starLeft = badgeRect.right() + spacing;
        drawFittedText(p, QRectF(starLeft, y, std::max(0.0, x + width - icon - spacing - starLeft), h), hero.star,
                       starFont(), palette.ink, 1.0, Qt::AlignLeft | Qt::AlignVCenter);
        return y + h;
    }

    // One save/restore clips the tinted ground, the halftone, the watermark and the photograph or
    // drawn figure to the window's rounded shape. The stroke is drawn after restore() so it is not
    // clipped. Returns the window's bottom for the next row.
    double portraitWindow(const QRectF& window) {
        const QPainterPath shape = roundedRect(window, 4);
        p.save();
        p.setClipPath(shape, Qt::IntersectClip);
        p.setPen(Qt::NoPen);
        p.setBrush(shuihuFaded(palette.secondary, 0.92));
        p.drawPath(shape);
        paintHalftoneDots(p, window, shuihuFaded(palette.ink, 0.2));

        // The weapon leans and sits off centre, right for odd ranks and left for even.
        const bool odd = hero.rank % 2 != 0;
        const double mark = m.watermarkFontSize * kSymbolToFont;
        p.save();
        // The nested save/restore confines the shift and the ±18° turn to the watermark, which is
        // drawn centred on the moved origin; for rank 7 it moves right and turns clockwise.
        p.translate(window.center() + QPointF(odd ? m.watermarkShift : -m.watermarkShift, 0));
        p.rotate(odd ? 18 : -18);
        paintSymbol(p, QRectF(-mark / 2, -mark / 2, mark, mark), weaponSymbol(hero),
                          shuihuFaded(palette.primary, 0.28));
        p.restore();

        // A missing or null image falls back to the drawn figure, which starts portraitTopPadding
        // below the window's top.
        if (portrait && !portrait->isNull()) {
            // Scaled to fill, the window trimming the overflow.
            const QSizeF size = portrait->deviceIndependentSize().scaled(window.size(), Qt::KeepAspectRatioByExpanding);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // For example, a 300×400 image in a 200×150 window scales to 200×266.7 and is centred,
            // so about 58 px is trimmed above and below.
            p.drawImage(QRectF(window.center().x() - size.width() / 2, window.center().y() - size.height() / 2,
                               size.width(), size.height()),
                        *portrait);
        } else {
            paintRetroHeroPortrait(p, window.adjusted(0, m.portraitTopPadding, 0, 0), hero, palette);
        }
        p.restore();
        strokeInside(p, shape, palette.ink, m.windowStrokeWidth);
        return window.bottom();
    }

    double weaponRow(double x, double y, double width) {
        const QString role = hero.role;
        const QFont base = weaponFont();
        const double iconSide = base.pixelSize();
        // Icon, 4, weapon, at least 4, role: the whole row shrinks together.
        const double natural = iconSide + 4 + QFontMetricsF(base).horizontalAdvance(hero.weapon) + 4 +
                               QFontMetricsF(base).horizontalAdvance(role);
        // The shrink factor never goes below 0.58. For example, a natural width of 200 in a width
        // of 150 gives 0.75, while a natural width of 300 gives 0.5, which is raised to 0.58.
        const double scale = natural > width ? std::max(0.58, width / natural) : 1.0;
        QFont used = base;
        // Truncating to an int and keeping at least 1 px means a tiny scale never produces a zero
        // pixel size.
        used.setPixelSize(std::max(1, int(base.pixelSize() * scale)));
        const QFontMetricsF metrics(used);
        // The row height stays at the unscaled font's line height, so a shrunk row keeps the slot
        // that contentHeight counted for it.
        const double h = lineHeight(base);
        const QColor color = shuihuFaded(palette.ink, 0.76);
        const double icon = iconSide * scale;
        paintSymbol(p, QRectF(x, y + (h - icon) / 2, icon, icon), weaponSymbol(hero), color);
        // The role keeps its natural width unless that would cut into the icon and the 8 × scale
        // of gaps. The weapon text gets what remains and ends 4 px before the role.
        const double roleWidth = std::min(metrics.horizontalAdvance(role), std::max(0.0, width - icon - 8 * scale));
        const double weaponLeft = x + icon + 4 * scale;
        drawFittedText(p, QRectF(weaponLeft, y, std::max(0.0, x + width - roleWidth - 4 - weaponLeft), h), hero.weapon,
                       used, color, 1.0, Qt::AlignLeft | Qt::AlignVCenter);
        drawFittedText(p, QRectF(x + width - roleWidth, y, roleWidth, h), role, used, color, 1.0,
                       Qt::AlignRight | Qt::AlignVCenter);
        return y + h;
    }

    // Four equal columns with 4 px gaps; a width of 220 gives (220 − 12) / 4 = 52 px each.
    // barColors is indexed by position and holds four colours. Each bar's filled part is value /
    // 100 of the column, so 75 fills 39 of 52 px.
    void attributeColumns(double x, double y, double width) {
        const QColor barColors[] = {palette.primary, palette.accent, palette.secondary, shuihuColor(0.73, 0.12, 0.22)};
        const QList<ShuihuAttribute> attributes = cardAttributes(hero);
        constexpr double spacing = 4;
        const double column = (width - 3 * spacing) / 4;
        for (int i = 0; i < attributes.size(); ++i) {
            const ShuihuAttribute& a = attributes[i];
            const double left = x + i * (column + spacing);
            double top = y;
            drawFittedText(p, QRectF(left, top, column, lineHeight(attributeValueFont())),
                           a.label + u" "_s + QString::number(a.value), attributeValueFont(), palette.ink);
            top += lineHeight(attributeValueFont()) + 1;
            drawFittedText(p, QRectF(left, top, column, lineHeight(attributeCodeFont())), a.code, attributeCodeFont(),
                           shuihuFaded(palette.ink, 0.62));
            top += lineHeight(attributeCodeFont()) + 1;
            p.setPen(Qt::NoPen);
            p.fillRect(QRectF(left, top, column, 3), shuihuFaded(palette.ink, 0.12));
            p.fillRect(QRectF(left, top, column * double(a.value) / 100.0, 3), barColors[i]);
        }
    }

    // Compact form: the label and value pairs are centred by first summing their widths plus three
    // 4 px gaps. If the total is wider than the card, the line starts at the left edge instead of
    // before it.
    void attributeLine(double x, double y, double width) {
        const QFont f = compactAttributeFont();
        const QFontMetricsF metrics(f);
        QStringList texts;
        for (const ShuihuAttribute& a : cardAttributes(hero)) texts.append(a.label + QString::number(a.value));
        double total = 3 * 4;
        for (const QString& t : texts) total += metrics.horizontalAdvance(t);
        double left = x + std::max(0.0, (width - total) / 2);
        p.setFont(f);
        p.setPen(shuihuFaded(palette.ink, 0.82));
        for (const QString& t : texts) {
            const double w = metrics.horizontalAdvance(t);
            p.drawText(QRectF(left, y, w + 1, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter, t);
            left += w + 4;
        }
    }

    // Shows "×" and the copy count, e.g. ×3, in a badge inset copiesInset from the card's
    // bottom-right corner. Its height is the line height plus 6.
    void copiesBadge() {
        const QFont f = shuihuFont(m.copiesFontSize, QFont::Black, Design::monospaced);
        const QString text = u"×"_s + QString::number(copies);
        const QSizeF size(QFontMetricsF(f).horizontalAdvance(text) + 2 * m.copiesPaddingX, lineHeight(f) + 6);
        inkBadge(QRectF(card.right() - m.copiesInset - size.width(), card.bottom() - m.copiesInset - size.height(),
                        size.width(), size.height()),
                 text, f);
    }

    // White text centred on a small rounded tag in the card's ink.
    void inkBadge(const QRectF& rect, const QString& text, const QFont& font) {
        p.setPen(Qt::NoPen);
        p.setBrush(palette.ink);
        p.drawPath(roundedRect(rect, 3));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(rect, Qt::AlignCenter, text);
    }

    // The hero and portrait are held by reference, so both must stay alive for the whole of
    // paint().
    QPainter& p;
    QRectF card;
    const ShuihuCardDefinition& hero;
    qint64 copies;
    bool compact;
    const std::optional<QImage>& portrait;
    ShuihuCardFaceMetrics m;
    ShuihuCardPalette palette;
};

// A stack of lines centred in `rect`, each drawn by `draw(top)` and `height` high.
struct StackLine {
    double height;
    std::function<void(double top)> draw;
};
// Spacing is counted between lines only. For example, heights 24, 28 and 14 with spacing 8 total
// 82, so the first line starts 41 above the centre. An empty list draws nothing.
void paintCentredStack(const QRectF& rect, double spacing, const QList<StackLine>& lines) {
    double total = spacing * std::max<qsizetype>(0, lines.size() - 1);
    for (const StackLine& line : lines) total += line.height;
    double top = rect.center().y() - total / 2;
    for (const StackLine& line : lines) {
        line.draw(top);
        top += line.height + spacing;
    }
}

} // namespace

// The compact and large faces fit at different aspect ratios. FacePainter keeps its own saves
// balanced, so this single restore matches beginCard's save.
void paintCardFace(QPainter& painter, const QRectF& bounds, const ShuihuCardDefinition& card, qint64 copies,
                   bool compact, const std::optional<QImage>& portrait) {
    const std::optional<QRectF> rect = beginCard(painter, bounds, compact ? shuihuCompactCardAspect : shuihuLargeCardAspect);
    if (!rect) return;
    FacePainter(painter, *rect, card, copies, compact, portrait).paint();
    painter.restore();
}

// A dark card with faint dots. The rank number, a question-mark symbol and the locked title are
// stacked around its centre in one parchment tone, and it ends with a near-black 2 px outline.
void paintLockedCard(QPainter& painter, const QRectF& bounds, const ShuihuCardDefinition& card) {
    const std::optional<QRectF> fitted = beginCard(painter, bounds, shuihuCompactCardAspect);
    if (!fitted) return;
    QPainter& p = painter;
    const QRectF rect = *fitted;
    const QPainterPath shape = fillCardShape(p, rect, 5, shuihuColor(0.22, 0.21, 0.18));
    paintHalftoneDots(p, rect, white(0.1));

    const QColor color = shuihuColor(0.82, 0.76, 0.61);
    const QFont number = shuihuFont(18, QFont::Black, Design::monospaced);
    const QFont title = shuihuFont(10, QFont::Bold);
    const double mark = 31 * kSymbolToFont;
    paintCentredStack(rect, 8,
                      {{lineHeight(number),
                        [&](double top) {
                            drawFittedText(p, QRectF(rect.left(), top, rect.width(), lineHeight(number)),
                                           cardNumberText(card.rank), number, color);
                        }},
                       {mark,
                        [&](double top) {
                            paintSymbol(p, QRectF(rect.center().x() - mark / 2, top, mark, mark),
                                              u"questionmark"_s, color);
                        }},
                       {lineHeight(title), [&](double top) {
                            drawFittedText(p, QRectF(rect.left(), top, rect.width(), lineHeight(title)),
                                           lockedCardTitle(card.rank), title, color);
                        }}});
    strokeInside(p, shape, black(0.72), 2);
    p.restore();
}

void paintCardBack(QPainter& painter, const QRectF& bounds) {
    const std::optional<QRectF> fitted = beginCard(painter, bounds, shuihuLargeCardAspect);
    if (!fitted) return;
    QPainter& p = painter;
    const QRectF rect = *fitted;
    const QPainterPath shape = fillCardShape(p, rect, 7, shuihuColor(0.70, 0.07, 0.06));
    paintRetroSunburst(p, rect, shuihuColor(0.92, 0.67, 0.10), shuihuColor(0.09, 0.30, 0.27));

    const QFont title = shuihuFont(35, QFont::Black, Design::rounded);
    const QFont subtitle = shuihuFont(15, QFont::Bold);
    const QFont caption = shuihuFont(11, QFont::Black, Design::monospaced);
    const double star = 66 * kSymbolToFont;
    // Everything twice: a hard shadow 2 right and 2 down, then the colour.
    for (const auto& [color, offset] : {std::pair{black(0.34), QPointF(2, 2)},
                                        std::pair{shuihuColor(0.98, 0.89, 0.60), QPointF(0, 0)}}) {
        // Each pass moves the whole area, so the shadow pass centres its stack 2 px right of and
        // below the coloured pass.
        const QRectF area = rect.translated(offset);
        const auto textLine = [&](const QFont& f, const QString& text) {
            // The draw function copies the font, text and colour but refers to `p` and `area`.
            // `area` belongs to this loop pass, so the lines are drawn before the next pass
            // replaces it.
            return StackLine{lineHeight(f), [&p, &area, f, text, color](double top) {
                                 drawFittedText(p, QRectF(area.left(), top, area.width(), lineHeight(f)), text, f, color);
                             }};
        };
        paintCentredStack(area, 14,
                          {{star,
                            [&](double top) {
                                paintSymbol(p, QRectF(area.center().x() - star / 2, top, star, star),
                                                  u"star.circle.fill"_s, color);
                            }},
                           textLine(title, u"聚 义"_s), textLine(subtitle, u"水浒一百单八将"_s),
                           textLine(caption, u"HERO MUSTER · 108"_s)});
    }
    // The outline is drawn after both passes, so neither pass covers it.
    strokeInside(p, shape, black(0.82), 3);
    p.restore();
}
