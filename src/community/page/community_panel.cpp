/*
 * Builds three small widgets for the community panels. CommunityPanel lays out a title and
 * subtitle above a content stack the caller fills, and paints its own rounded background.
 * CommunityAvatar draws a tinted disc with one letter, through a static paint that row-painting
 * views can also call. CommunityFeedback shows an info symbol and wrapping text, both in one tint,
 * on a faint fill of that tint that setTint recolours together.
 */
#include "community/page/community_panel.h"

#include "platform/ui/colored_label.h"

#include "community/page/community_controls.h"
#include "platform/grapheme_text.h"
#include "platform/ui/text_styles.h"
#include "platform/ui/wrapping_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

CommunityPanel::CommunityPanel(const QString& title, const QString& subtitle, const CommunityPalette& palette,
                               QWidget* parent)
    : QWidget(parent), m_palette(palette) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(14, 14, 14, 14);
    stack->setSpacing(12);
    auto* header = new QVBoxLayout;
    header->setSpacing(3);
    // Colours are read once from the palette here; the labels keep them even though m_palette is
    // stored for painting.
    m_title = communityLabel(title, textStyleFont(TextStyle::headline), palette.primaryText(), this);
    m_subtitle = communityLabel(subtitle, textStyleFont(TextStyle::caption), palette.secondaryText(), this);
    m_subtitle->setWordWrap(true);
    header->addWidget(m_title);
    header->addWidget(m_subtitle);
    stack->addLayout(header);
    m_content = new QVBoxLayout;
    m_content->setSpacing(12);
    stack->addLayout(m_content);
}

QString CommunityPanel::title() const { return m_title->text(); }
QString CommunityPanel::subtitle() const { return m_subtitle->text(); }

void CommunityPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_palette.outline(), 1));
    p.setBrush(m_palette.panelFill());
    // The half-pixel inset places the 1 px outline on pixel centres inside the widget, so no edge
    // is clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

CommunityAvatar::CommunityAvatar(const QString& name, QColor tint, int size, QWidget* parent)
    : QWidget(parent), m_letter(letter(name)), m_tint(tint) {
    setFixedSize(size, size);
}

// One leading grapheme keeps a composed character or emoji whole. Trimming first means a name of
// blanks gives an empty letter, and the disc is drawn with no text.
QString CommunityAvatar::letter(const QString& name) { return leadingGraphemes(name.trimmed(), 1).toUpper(); }

void CommunityAvatar::setName(const QString& name) {
    m_letter = letter(name);
    update();
}

void CommunityAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The theme comes from the widget, so the letter's contrast follows wherever the avatar sits.
    paint(p, QRectF(rect()), m_letter, m_tint, widgetTheme(this));
}

void CommunityAvatar::paint(QPainter& p, const QRectF& box, const QString& letter, const QColor& tint, Theme theme) {
    // The disc is the tint at 15 %, and readableText picks the letter colour against that fill
    // rather than against the panel.
    const QColor fill = withOpacity(tint, 0.15);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(box);
    QFont font = textStyleFont(TextStyle::body, QFont::Bold);
    // The letter is 42 % of the box width. For example, 32 px gives 13.44, rounded to 13; a very
    // small box rounds to 0 and is raised to 1, a pixel size the font accepts.
    font.setPixelSize(std::max(1, int(std::lround(0.42 * box.width()))));
    p.setFont(font);
    p.setPen(readableText(tint, theme, fill));
    p.drawText(box, Qt::AlignCenter, letter);
    p.restore();
}

CommunityFeedback::CommunityFeedback(const QString& text, QColor tint, QWidget* parent)
    : QWidget(parent), m_tint(tint) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(9, 7, 9, 7);
    row->setSpacing(6);
    m_symbol = new SymbolView(QStringLiteral("info.circle.fill"), tint, {12, 12}, 11, this);
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    // Notices may quote names and codes from the service: they wrap anywhere.
    m_label = new WrappingLabel(text, textStyleFont(TextStyle::caption), tint, this);
    row->addWidget(m_label, 1);
}

QString CommunityFeedback::text() const { return m_label->text(); }

void CommunityFeedback::setText(const QString& text) { m_label->setText(text); }

void CommunityFeedback::setTint(QColor tint) {
    if (tint == m_tint) return;
    m_tint = tint;
    // The same symbol is set again only to give it the new tint.
    m_symbol->setSymbol(m_symbol->symbol(), tint);
    m_label->setTextColor(tint);
    update();
}

void CommunityFeedback::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The background is the tint at 10 %, so text and symbol in the full tint stand out against
    // it.
    p.setBrush(withOpacity(m_tint, 0.10));
    p.drawRoundedRect(QRectF(rect()), 7, 7);
}
