/*
 * Builds the notice card on top of PokerOverlay. The card is a column of a symbol, a bold title
 * and a wrapped message, then a spinner and, once setButton has been called, a button. setContent
 * fills the texts. setControl chooses which of the spinner and button is visible, and the button
 * forwards its clicks as buttonClicked.
 */
#include "games/poker/ui/poker_notice_overlay.h"

#include "games/poker/ui/poker_prominent_button.h"
#include "games/poker/ui/poker_style.h"
#include "platform/ui/colored_label.h"
#include "platform/colors/theme_colors.h"
#include "platform/ui/text_styles.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace PokerStyle;

namespace {

// Only fill and stroke differ from the struct's defaults; cardWidth 0 leaves the card as wide as
// its content.
PokerOverlayStyle noticeStyle() {
    return {.dim = 0.62,
            .fill = rgb(0.08, 0.095, 0.11),
            .stroke = white(0.12),
            .shadowOpacity = 0.45,
            .shadowRadius = 24,
            .shadowOffset = 12,
            .cardWidth = 0,
            .spacing = 14};
}

} // namespace

PokerNoticeOverlay::PokerNoticeOverlay(QWidget* parent) : PokerOverlay(noticeStyle(), parent) {
    QVBoxLayout* column = cardLayout();
    // Rows are added in display order: symbol, title, message, spinner. A button added later by
    // setButton goes below the spinner.
    m_symbol = new PokerSymbolView(QString(), Qt::white, 38, card());
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    m_title = coloredLabel(QString(), textStyleFont(TextStyle::title2, QFont::Bold), Qt::white, card());
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    m_message = coloredLabel(QString(), textStyleFont(TextStyle::callout), white(0.68), card());
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setMaximumWidth(420);
    column->addWidget(m_message, 0, Qt::AlignHCenter);
    m_spinner = new PokerSpinner(white(0.8), 16, card());
    // The control starts as none, so the spinner begins hidden.
    m_spinner->hide();
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
}

void PokerNoticeOverlay::setContent(const QString& symbol, const QColor& tint, const QString& title,
                                    const QString& message) {
    m_symbol->setSymbol(symbol, tint);
    m_title->setText(title);
    m_message->setText(message);
    // Wide messages wrap at 420 points; short ones keep their own width.
    m_message->setMinimumWidth(std::min(420, m_message->fontMetrics().horizontalAdvance(message) + 2));
}

void PokerNoticeOverlay::setButton(const QString& symbol, const QString& label, const QFont& font) {
    // Each call replaces the button: the old one is deleted and a new one is appended at the
    // card's end and wired to buttonClicked.
    delete m_button;
    m_button = new PokerProminentButton(symbol, label, themeColor(ColorRole::blue), font, card());
    connect(m_button, &QAbstractButton::clicked, this, &PokerNoticeOverlay::buttonClicked);
    cardLayout()->addWidget(m_button, 0, Qt::AlignHCenter);
    // Visibility follows the current control, so setButton and setControl may be called in either
    // order.
    m_button->setVisible(m_control == Control::button);
}

void PokerNoticeOverlay::setControl(Control control) {
    m_control = control;
    m_spinner->setVisible(control == Control::spinner);
    // There is no button before the first setButton, so it is checked before use.
    if (m_button) m_button->setVisible(control == Control::button);
}

QString PokerNoticeOverlay::title() const {
    return m_title->text();
}

QString PokerNoticeOverlay::message() const {
    return m_message->text();
}
