/*
 * Implements the hub's shared controls. GameHubButton paints its own shadowed face, an optional
 * symbol and an elided label. While busy it shows a ProgressMark child, centred, in place of the
 * label. The free helpers build dividers, panel headings, statistic tiles and the material ground
 * from GameHubStyle's colours and fonts. The button's size hint and its painting share the font,
 * padding and symbol side, so setLabel, setLabelFont and setPadding call updateGeometry.
 */
#include "games/hub/ui/game_hub_controls.h"

#include "games/hub/ui/game_hub_style.h"
#include "platform/ui/progress_mark.h"
#include "platform/ui/score_tile.h"
#include "platform/ui/symbol_view.h"
#include "platform/ui/symbols.h"
#include "platform/ui/text_block.h"
#include "platform/colors/theme_colors.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace GameHubStyle;

namespace {

constexpr double kButtonRadius = 6;
constexpr double kMinLabelHeight = 20;
constexpr double kSymbolGap = 5;

} // namespace

// MARK: - GameHubButton

GameHubButton::GameHubButton(Style style, QWidget* parent)
    : QPushButton(parent), m_style(style), m_font(GameHubStyle::font(TextStyle::body)) {
    m_fill = themeColor(ColorRole::accent);
    // White reads 4:1 on the desktop's blue, short of what a label needs.
    m_label = labelOn(m_fill);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GameHubButton::setTint(const QColor& fill, const QColor& label) {
    m_fill = fill;
    m_label = label;
    // The turning mark is drawn in the label's colour: a new one for the new colour.
    delete m_progress;
    m_progress = nullptr;
    if (m_busy) {
        m_busy = false;
        setBusy(true);
    }
    update();
}

void GameHubButton::setLabel(const QString& text, const QString& symbol) {
    // Nothing changed, so no relayout or repaint.
    if (text == this->text() && symbol == m_symbol) return;
    setText(text);
    m_symbol = symbol;
    updateGeometry();
    update();
}

void GameHubButton::setLabelFont(const QFont& font) {
    m_font = font;
    updateGeometry();
    update();
}

void GameHubButton::setPadding(const QMarginsF& padding) {
    m_padding = padding;
    updateGeometry();
}

void GameHubButton::setBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    if (busy && !m_progress) {
        // The mark is made once and then only shown or hidden.
        m_progress = new ProgressMark(ProgressMark::Style::spokes, labelColor(), this);
        m_progress->move((width() - m_progress->width()) / 2, (height() - m_progress->height()) / 2);
    }
    if (m_progress) m_progress->setVisible(busy);
    update();
}

void GameHubButton::resizeEvent(QResizeEvent*) {
    // Keeps the mark centred after a resize.
    if (m_progress) m_progress->move((width() - m_progress->width()) / 2, (height() - m_progress->height()) / 2);
}

QColor GameHubButton::labelColor() const {
    // Bordered buttons ignore the tint's label colour.
    return m_style == Style::prominent ? m_label : primary(0.85);
}

QSize GameHubButton::sizeHint() const {
    const QFontMetricsF metrics(m_font);
    // The symbol is 0.9 of a line tall, rounded, plus the gap. For a line height of 17:
    // round(15.3) = 15, plus 5 = 20.
    const double side = m_symbol.isEmpty() ? 0 : std::round(metrics.height() * 0.9) + kSymbolGap;
    const double labelHeight = std::max(kMinLabelHeight, metrics.height());
    // A little slack: the face is drawn half a point inside the widget.
    return QSize(int(std::ceil(m_padding.left() + side + metrics.horizontalAdvance(text()) + m_padding.right())) + 3,
                 int(std::ceil(m_padding.top() + labelHeight + m_padding.bottom())));
}

QSize GameHubButton::minimumSizeHint() const {
    // Only 40 wide at the least; paintEvent elides the label to whatever width remains.
    return QSize(40, sizeHint().height());
}

void GameHubButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A disabled button is drawn whole at 0.45 opacity.
    if (!isEnabled()) p.setOpacity(0.45);
    // The half-point inset puts the 1-wide border on pixel centres. The extra point at the bottom
    // leaves room for the shadow, which is offset 0.8 down.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
    const QPainterPath face = roundedRect(box, kButtonRadius);
    paintShadow(p, box, kButtonRadius, black(0.12), 1.5, {0, 0.8});
    if (m_style == Style::prominent) {
        p.fillPath(face, m_fill);
    } else {
        p.fillPath(face, contentBackground());
        p.setPen(QPen(primary(0.14), 1));
        p.drawPath(face);
    }
    // A press darkens either face with the same layer.
    if (isDown()) p.fillPath(face, black(0.12));

    // While busy the turning mark stands in for the label.
    if (m_busy) return;
    const QColor ink = labelColor();
    const QFontMetricsF metrics(m_font);
    const double side = m_symbol.isEmpty() ? 0 : std::round(metrics.height() * 0.9);
    const double gap = m_symbol.isEmpty() ? 0 : kSymbolGap;
    // Room for the text once the padding, symbol and gap are taken off. It is floored at zero
    // before eliding.
    const double available = box.width() - m_padding.left() - m_padding.right() - side - gap;
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, std::max(0.0, available));
    const double contentWidth = side + gap + metrics.horizontalAdvance(shown);
    // The symbol and label are centred together as one group.
    const double x = box.left() + (box.width() - contentWidth) / 2;
    if (!m_symbol.isEmpty()) paintSymbol(p, QRectF(x, box.center().y() - side / 2, side, side), m_symbol, ink);
    p.setFont(m_font);
    p.setPen(ink);
    // The text starts after the symbol and its gap.
    p.drawText(QRectF(x + side + gap, box.top(), contentWidth, box.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

// MARK: - Dividers

QWidget* gameHubDivider(Qt::Orientation orientation, QWidget* parent) {
    return new HairlineDivider(themeColor(ColorRole::separator), orientation, parent);
}

TextBlock* addGameHubPanelHeading(QVBoxLayout& column, const QString& title, const QString& caption,
                                         QWidget* parent) {
    auto* heading = new QVBoxLayout;
    heading->setSpacing(3);
    heading->addWidget(
        new TextBlock(title, GameHubStyle::font(TextStyle::title2, QFont::Bold), primary(0.85), 2, parent));
    auto* captionBlock = new TextBlock(caption, GameHubStyle::font(TextStyle::caption), secondary(), 3, parent);
    heading->addWidget(captionBlock);
    column.addLayout(heading);
    column.addWidget(gameHubDivider(Qt::Horizontal, parent));
    return captionBlock;
}

// MARK: - Statistics

ScoreTile* gameHubStatCell(const QString& title, const QString& value, QWidget* parent) {
    ScoreTileLook look;
    look.padding = 0;
    look.lineGap = 2;
    look.height = 0;
    look.titleFont = GameHubStyle::font(TextStyle::caption);
    look.valueFont = GameHubStyle::font(TextStyle::subheadline, QFont::Bold);
    look.titleColor = secondary();
    look.valueColor = primary(0.85);
    look.minimumWidth = 10;
    return new ScoreTile(look, {}, title, value, {}, parent);
}

// MARK: - GameHubMaterialPanel

GameHubMaterialPanel::GameHubMaterialPanel(QWidget* parent) : QWidget(parent) {}

void GameHubMaterialPanel::paintEvent(QPaintEvent*) {
    // The temporary painter fills the whole widget and ends with the statement.
    QPainter(this).fillRect(rect(), material());
}
