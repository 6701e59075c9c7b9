/*
 * Shows the end of a hand on an overlay card: symbol, winner title, hand type, pot line, then a
 * settlement section in one of three forms. The constructor builds every widget once and hands the
 * inputs to setInputs, which the page calls again for each update. settlementState picks the form
 * from the inputs, and setInputs shows only that form's widgets, fills its text and clears the
 * others. Next and Retry run the callbacks passed in.
 */
#include "games/poker/ui/poker_result_overlay.h"

#include "games/poker/poker_game.h"
#include "games/poker/ui/poker_icon_label.h"
#include "platform/ui/text_block.h"
#include "games/poker/ui/poker_prominent_button.h"
#include "games/poker/ui/poker_style.h"
#include "platform/points_text.h"
#include "platform/ui/colored_label.h"
#include "platform/colors/theme_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace PokerStyle;

namespace {

PokerOverlayStyle resultStyle() {
    return {.dim = 0.66,
            .fill = rgb(0.07, 0.085, 0.1),
            .stroke = tableGold(0.42),
            .shadowOpacity = 0.55,
            .shadowRadius = 28,
            .shadowOffset = 14,
            .cardWidth = 430,
            .spacing = 13};
}

// The hand type on a gold capsule.
class HandTypeLabel final : public QLabel {
public:
    explicit HandTypeLabel(QWidget* parent) : QLabel(parent) {
        setFont(PokerStyle::font(13, QFont::Bold));
        // Vertical padding of 5 on each side makes the label about one font height plus 10 tall,
        // so a radius of half the height plus 5 rounds it into a capsule: height 18 gives radius
        // 14.
        setStyleSheet(QStringLiteral("QLabel { color: black; background: %1; border-radius: %2px; padding: 5px 12px; }")
                          .arg(styleSheetColor(tableGold()))
                          .arg(fontMetrics().height() / 2 + 5));
    }
};

} // namespace

PokerResultOverlay::PokerResultOverlay(PokerResultInputs inputs, std::function<void()> onNext,
                                       std::function<void()> onRetry, QWidget* parent)
    : PokerOverlay(resultStyle(), parent) {
    QVBoxLayout* column = cardLayout();
    m_symbol = new PokerSymbolView(QString(), Qt::white, 44, card());
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    m_title = coloredLabel(QString(), PokerStyle::font(24, QFont::Bold), Qt::white, card());
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    m_handType = new HandTypeLabel(card());
    column->addWidget(m_handType, 0, Qt::AlignHCenter);
    m_pot = coloredLabel(QString(), PokerStyle::font(12, QFont::Medium), white(0.66), card());
    m_pot->setAlignment(Qt::AlignCenter);
    m_pot->setWordWrap(true);
    column->addWidget(m_pot);

    m_error = pokerIconLabel(QStringLiteral("exclamationmark.triangle.fill"), QString(),
                         PokerStyle::font(11, QFont::DemiBold), themeColor(ColorRole::orange), 3, card());
    m_error->setCentered(true);
    column->addWidget(m_error);
    m_retry = new PokerProminentButton(QStringLiteral("arrow.clockwise"), QStringLiteral("重试结算 / Retry"),
                                       themeColor(ColorRole::blue), PokerStyle::font(13), card());
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    // The callbacks are copied into the lambdas, so they outlive the constructor's arguments.
    connect(m_retry, &QAbstractButton::clicked, this, [onRetry] { onRetry(); });

    // Spinner and text sit between two stretches, so the pair stays centred in the card's width.
    m_syncing = new QWidget(card());
    auto* syncRow = new QHBoxLayout(m_syncing);
    syncRow->setContentsMargins(0, 0, 0, 0);
    syncRow->setSpacing(8);
    m_spinner = new PokerSpinner(white(0.72), 14, m_syncing);
    m_syncingText = coloredLabel(QString(), PokerStyle::font(11, QFont::Medium), white(0.72), m_syncing);
    syncRow->addStretch();
    syncRow->addWidget(m_spinner);
    syncRow->addWidget(m_syncingText);
    syncRow->addStretch();
    column->addWidget(m_syncing);

    m_settled = coloredLabel(QString(), PokerStyle::font(11, QFont::Medium), themeColor(ColorRole::green), card());
    m_settled->setAlignment(Qt::AlignCenter);
    m_settled->setWordWrap(true);
    column->addWidget(m_settled);
    m_next = new PokerProminentButton(QStringLiteral("arrow.right"), QStringLiteral("下一手 / Next Hand"),
                                      themeColor(ColorRole::orange), PokerStyle::font(13, QFont::Bold), card());
    column->addWidget(m_next, 0, Qt::AlignHCenter);
    connect(m_next, &QAbstractButton::clicked, this, [onNext] { onNext(); });

    setInputs(std::move(inputs));
}

// An error takes precedence over a pending settlement; with neither, the hand counts as settled.
PokerResultOverlay::SettlementState PokerResultOverlay::settlementState() const {
    if (m_inputs.errorMessage) return SettlementState::failed;
    if (m_inputs.settlement) return SettlementState::syncing;
    return SettlementState::settled;
}

QString PokerResultOverlay::titleText() const {
    return m_inputs.result.isYou ? QStringLiteral("你赢了这一手 / You Won")
                                 : m_inputs.result.winnerName + QStringLiteral(" 获胜 / Wins");
}

QString PokerResultOverlay::potText() const {
    return QStringLiteral("底池 ") + formattedPoints(m_inputs.result.potAmount) + QStringLiteral(" PTS · ") +
           m_inputs.result.reason;
}

QString PokerResultOverlay::settlementText() const {
    switch (settlementState()) {
    case SettlementState::failed: return *m_inputs.errorMessage;
    // A receipt message replaces the default line in both the syncing and settled forms.
    case SettlementState::syncing: return m_inputs.receiptMessage.value_or(QStringLiteral("正在同步积分 / Syncing points"));
    case SettlementState::settled: return m_inputs.receiptMessage.value_or(QStringLiteral("积分已同步 / Points synced"));
    }
    return {};
}

void PokerResultOverlay::setInputs(PokerResultInputs inputs) {
    m_inputs = std::move(inputs);
    const PokerHandResult& result = m_inputs.result;
    if (result.isYou) m_symbol->setSymbol(QStringLiteral("trophy.fill"), tableGold());
    else m_symbol->setSymbol(QStringLiteral("flag.checkered"), white(0.82));
    m_title->setText(titleText());
    m_handType->setText(result.handType);
    m_pot->setText(potText());

    const SettlementState state = settlementState();
    // Exactly one form is visible: failed shows the error and Retry, syncing the spinner row,
    // settled the message and Next Hand.
    m_error->setVisible(state == SettlementState::failed);
    m_retry->setVisible(state == SettlementState::failed);
    m_syncing->setVisible(state == SettlementState::syncing);
    m_settled->setVisible(state == SettlementState::settled);
    m_next->setVisible(state == SettlementState::settled);
    const QString text = settlementText();
    // Hidden labels are emptied so stale text never lingers behind a form that is not shown.
    m_error->setText(state == SettlementState::failed ? text : QString());
    m_syncingText->setText(state == SettlementState::syncing ? text : QString());
    m_settled->setText(state == SettlementState::settled ? text : QString());
    // Buttons may be visible yet disabled until the page allows retrying or continuing.
    m_retry->setEnabled(m_inputs.canRetry);
    m_next->setEnabled(m_inputs.canContinue);
}
