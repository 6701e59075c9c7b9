/*
 * Provides the page's small widgets: a colored label helper, a capsule badge, an on/off switch, a
 * middle-elided line, a link-styled button and push buttons that can show a turning progress mark.
 * All of them paint or style themselves from a DiskCleanupPalette and its colours made readable
 * for the current theme. The elided line and the link button share lineBox, which makes a line
 * tall enough for glyphs below the baseline and fixes where the baseline lies.
 */
#include "cleanup/ui/disk_cleanup_controls.h"

#include "platform/ui/colored_label.h"
#include "platform/ui/symbols.h"
#include "platform/ui/painted_icon.h"
#include "platform/ui/progress_mark.h"
#include "platform/ui/text_styles.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

// The mark is painted anew each time the icon is drawn, so repeated repaints of the button draw
// the arc again.
QIcon progressIcon(const QColor& color) {
    return paintedIcon([color](QPainter& p, const QRect& rect, QIcon::Mode) { paintProgressArc(p, rect, color); });
}

// Milliseconds between repaints of a busy button.
constexpr int kTurnInterval = 80;

// A badge's capsule: its colour at low opacity.
QColor badgeFill(const QColor& color) { return diskCleanupFaded(color, 0.12); }

} // namespace

QLabel* diskCleanupLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    return coloredLabel(text, font, color, parent);
}

QLabel* diskCleanupStatusLabel(const DiskCleanupPalette& palette, QWidget* parent) {
    // The red is passed through the palette's readable(), so it is adjusted for the current theme.
    QLabel* label = diskCleanupLabel(QString(), textStyleFont(TextStyle::caption),
                                     palette.readable(DiskCleanupPalette::red()), parent);
    label->setWordWrap(true);
    return label;
}

DiskCleanupBadge::DiskCleanupBadge(QString text, QColor color, const DiskCleanupPalette& palette, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_color(color), m_textColor(palette.readable(color, badgeFill(color))) {
    setFont(textStyleFont(TextStyle::caption2, QFont::Bold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize DiskCleanupBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    // Seven pixels of padding on each side and three above and below; for example, a text 40 wide
    // in a font 14 high gives 54×20.
    return {7 + metrics.horizontalAdvance(m_text) + 7, 3 + metrics.height() + 3};
}

void DiskCleanupBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(badgeFill(m_color));
    // A corner radius of half the height makes the ends fully round.
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setPen(m_textColor);
    p.setFont(font());
    p.drawText(box, Qt::AlignCenter, m_text);
}

DiskCleanupSwitch::DiskCleanupSwitch(QColor onColor, QColor offColor, QWidget* parent)
    : QAbstractButton(parent), m_onColor(onColor), m_offColor(offColor) {
    setCheckable(true);
    // The switch is fixed at its 32×18 hint and never stretches with the layout.
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void DiskCleanupSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled switch is drawn faded rather than grey, so its on or off state stays visible.
    if (!isEnabled()) p.setOpacity(0.45);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? m_onColor : m_offColor);
    p.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 3;
    // With an 18-high switch, the track inset by half a pixel is 17 high, so the knob is 14
    // across. It sits at x 2 when off and at 31.5 − 1.5 − 14 = 16 when on, with its top at 2.
    const double x = isChecked() ? track.right() - 1.5 - knob : track.left() + 1.5;
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
}

DiskCleanupElidedText::DiskCleanupElidedText(QString text, const QFont& font, QColor color, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_color(color) {
    setFont(font);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The tooltip always holds the whole text, even when the painted line is shortened.
    setToolTip(m_text);
}

namespace {

// The height a line of `font` needs so that the marks below the baseline
// (underscores, descenders) are drawn whole, and where its baseline lies.
struct LineBox {
    // The full line height, from the top of the ascent to the lowest mark.
    int height;
    // The distance from the top of the line to the baseline, which equals the font's ascent.
    int baseline;
};

LineBox lineBox(const QFont& font) {
    const QFontMetrics metrics(font);
    // Bounding-rect bottoms are measured down from the baseline, so bottom + 1 is the number of
    // pixel rows a glyph uses below it. For example, with descent 3 and an underscore reaching row
    // 3, lowest is 4, and an ascent of 11 gives a height of 15.
    const int lowest = std::max({metrics.descent(), metrics.boundingRect(QLatin1Char('_')).bottom() + 1,
                                 metrics.boundingRect(QLatin1Char('g')).bottom() + 1, metrics.underlinePos() + 1});
    return {metrics.ascent() + lowest, metrics.ascent()};
}

} // namespace

QSize DiskCleanupElidedText::sizeHint() const {
    return {fontMetrics().horizontalAdvance(m_text), lineBox(font()).height};
}

QSize DiskCleanupElidedText::minimumSizeHint() const {
    // At least room for three ellipsis characters, so a squeezed line still shows something.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, lineBox(font()).height};
}

void DiskCleanupElidedText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(m_color);
    p.setFont(font());
    // The text is shortened to the current width on every paint, so resizing changes what shows.
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideMiddle, width());
    const LineBox box = lineBox(font());
    // Drawn at a baseline of its own rather than centred, so the line keeps
    // the room below it for the lowest marks.
    p.drawText(QPointF(0, (height() - box.height) / 2 + box.baseline), shown);
}

DiskCleanupLinkButton::DiskCleanupLinkButton(const QString& text, const QFont& font, const QColor& hue,
                                             const DiskCleanupPalette& palette, QWidget* parent)
    : QAbstractButton(parent), m_color(palette.readable(hue)) {
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);  // redrawn as the pointer enters and leaves
}

QSize DiskCleanupLinkButton::sizeHint() const {
    // Two pixels are added to the text's advance; the height is the same line box the elided text
    // uses.
    return {fontMetrics().horizontalAdvance(text()) + 2, lineBox(font()).height};
}

void DiskCleanupLinkButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(m_color);
    QFont shown = font();
    // The underline follows the pointer; WA_Hover is what triggers the repaint on enter and leave.
    shown.setUnderline(underMouse());
    p.setFont(shown);
    // The baseline is placed from the top without centring, which matches the fixed sizeHint
    // height.
    p.drawText(QPointF(0, lineBox(font()).baseline), text());
}

DiskCleanupActionButton::DiskCleanupActionButton(Style style, const DiskCleanupPalette& palette, QColor tint,
                                                 QWidget* parent)
    : QPushButton(parent) {
    // Only prominentLarge gets the body font, 16-pixel icons and the wider padding; bordered and
    // prominent share the smaller sizes.
    const bool large = style == Style::prominentLarge;
    setFont(textStyleFont(large ? TextStyle::body : TextStyle::callout, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setIconSize(large ? QSize(16, 16) : QSize(14, 14));
    const QString padding = large ? QStringLiteral("7px 16px") : QStringLiteral("4px 11px");
    if (style == Style::bordered) {
        m_symbolColor = palette.textPrimary();
        setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                                     " border-radius: 6px; padding: %4; }"
                                     "QPushButton:hover { background: %5; }"
                                     "QPushButton:pressed { background: %6; }"
                                     "QPushButton:disabled { color: %7; }")
                          .arg(styleSheetColor(palette.textPrimary()), styleSheetColor(palette.panelFill()),
                               styleSheetColor(diskCleanupFaded(palette.textSecondary(), 0.45)), padding,
                               styleSheetColor(diskCleanupFaded(palette.textSecondary(), 0.12)),
                               styleSheetColor(diskCleanupFaded(palette.textSecondary(), 0.22)),
                               styleSheetColor(diskCleanupFaded(palette.textSecondary(), 0.7))));
    } else {
        // White on dark tints, near black on light ones such as the cyan.
        m_symbolColor = labelOn(tint);
        // The placeholders are not in argument order: the tint fills %1, the padding %2, the
        // darker pressed tint %3, the faded disabled tint %4, the text colour %5 and its faded
        // form %6.
        setStyleSheet(QStringLiteral("QPushButton { color: %5; background: %1; border: none;"
                                     " border-radius: 6px; padding: %2; }"
                                     "QPushButton:pressed { background: %3; }"
                                     "QPushButton:disabled { color: %6; background: %4; }")
                          .arg(styleSheetColor(tint), padding, styleSheetColor(tint.darker(118)),
                               styleSheetColor(diskCleanupFaded(tint, 0.4)), styleSheetColor(m_symbolColor),
                               styleSheetColor(diskCleanupFaded(m_symbolColor, 0.75))));
    }
    m_turn.setInterval(kTurnInterval);
    // qOverload<> selects the no-argument update(), so each tick just schedules a repaint.
    connect(&m_turn, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void DiskCleanupActionButton::setLabel(const QString& text, const QString& symbol) {
    // Setting a normal label ends the busy state and stops the timer, so the symbol icon replaces
    // the progress mark.
    m_busy = false;
    m_turn.stop();
    setText(text);
    setIcon(symbolIcon(symbol, m_symbolColor));
}

void DiskCleanupActionButton::setBusyLabel(const QString& text) {
    setText(text);
    // Repeated busy calls only change the text, and the icon and timer are not set up again.
    if (m_busy) return;
    m_busy = true;
    setIcon(progressIcon(m_symbolColor));
    m_turn.start();
}
