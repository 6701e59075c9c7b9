/*
 * Lays out the poker action bar: a hand column with the engine's strength and insight texts, a
 * raise column with a slider, and fold, call, raise and deal buttons. Every change signal from the
 * game calls refresh, which rereads all labels, visibility, enabled states and the raise range
 * from the engine. Moving the slider snaps to a multiple of 50 and writes the engine's raise
 * target. Action buttons go through submitPokerAction. Dealing is left to the two callbacks given
 * at construction.
 */
#include "games/poker/ui/poker_action_bar.h"

#include "games/poker/poker_game.h"
#include "games/poker/ui/poker_action_button.h"
#include "games/poker/ui/poker_style.h"
#include "platform/points_text.h"
#include "platform/ui/colored_label.h"
#include "platform/ui/fitting_label.h"
#include "platform/colors/theme_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace PokerStyle;

void submitPokerAction(PokerGame& game, PokerPlayerAction action) {
    // The engine is rechecked because a click or key may arrive after the user's turn has passed.
    // A raise also needs canRaise.
    if (!game.canPlayerAct()) return;
    if (action == PokerPlayerAction::raise && !game.canRaise()) return;
    // The engine runs the action, with its pauses, outside the click or key
    // handler.
    QTimer::singleShot(0, &game, [game = QPointer(&game), action] {
        // The QPointer drops the action if the game is destroyed before the zero-delay timer
        // fires.
        if (game) game->submitPlayerAction(action);
    });
}

PokerActionBar::PokerActionBar(PokerGame& game, std::function<bool()> canDeal, std::function<void()> onDeal,
                               QWidget* parent)
    : QWidget(parent), m_game(game), m_canDeal(std::move(canDeal)), m_onDeal(std::move(onDeal)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);

    // 175 wide, giving way a little when the window is at its narrowest and
    // the raise slider is shown; the hand's name shrinks to fit.
    auto* hand = new QWidget(this);
    hand->setMinimumWidth(140);
    hand->setMaximumWidth(175);
    hand->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* handColumn = new QVBoxLayout(hand);
    handColumn->setContentsMargins(0, 0, 0, 0);
    handColumn->setSpacing(3);
    handColumn->addWidget(
        coloredLabel(QStringLiteral("当前牌力 / Hand"), PokerStyle::font(10, QFont::DemiBold), white(0.48), hand));
    m_strength = new FittingLabel(hand);
    m_strength->setFont(PokerStyle::font(15, QFont::Bold));
    m_strength->setTextColor(Qt::white);
    m_strength->setMinimumScaleFactor(0.72);
    m_insight = coloredLabel(QString(), PokerStyle::font(10), white(0.52), hand);
    handColumn->addWidget(m_strength);
    handColumn->addWidget(m_insight);
    row->addWidget(hand, 0, Qt::AlignVCenter);

    m_raiseColumn = new QWidget(this);
    auto* raiseColumn = new QVBoxLayout(m_raiseColumn);
    raiseColumn->setContentsMargins(0, 0, 0, 0);
    raiseColumn->setSpacing(4);
    m_raiseCaption = coloredLabel(QString(), PokerStyle::font(11, QFont::DemiBold), tableGold(), m_raiseColumn);
    m_slider = new QSlider(Qt::Horizontal, m_raiseColumn);
    m_slider->setMinimumWidth(120);
    m_slider->setMaximumWidth(200);
    m_slider->setFocusPolicy(Qt::NoFocus);
    QPalette sliderPalette = m_slider->palette();
    sliderPalette.setColor(QPalette::Highlight, themeColor(ColorRole::green));
    m_slider->setPalette(sliderPalette);
    raiseColumn->addWidget(m_raiseCaption);
    raiseColumn->addWidget(m_slider);
    row->addWidget(m_raiseColumn, 0, Qt::AlignVCenter);
    connect(m_slider, &QSlider::valueChanged, this, &PokerActionBar::sliderMoved);

    // The spacer takes the raise column's place when that column is hidden, since refresh always
    // shows exactly one of the two.
    m_spacer = new QWidget(this);
    m_spacer->setMinimumWidth(8);
    m_spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(m_spacer, 1);

    m_fold = new PokerActionButton(QStringLiteral("xmark"), QStringLiteral("弃牌 / Fold"), themeColor(ColorRole::red),
                                   this);
    m_call = new PokerActionButton(QStringLiteral("checkmark"), QString(), themeColor(ColorRole::blue), this);
    m_raise = new PokerActionButton(QStringLiteral("arrow.up"), QStringLiteral("加注 / Raise"),
                                    themeColor(ColorRole::green), this);
    m_deal = new PokerActionButton(QStringLiteral("rectangle.stack.fill"), QString(), themeColor(ColorRole::orange),
                                   this);
    for (PokerActionButton* button : {m_fold, m_call, m_raise, m_deal}) row->addWidget(button, 0, Qt::AlignVCenter);

    connect(m_fold, &QAbstractButton::clicked, this, [this] { submitPokerAction(m_game, PokerPlayerAction::fold); });
    connect(m_call, &QAbstractButton::clicked, this, [this] { submitPokerAction(m_game, PokerPlayerAction::call); });
    connect(m_raise, &QAbstractButton::clicked, this, [this] { submitPokerAction(m_game, PokerPlayerAction::raise); });
    connect(m_deal, &QAbstractButton::clicked, this, [this] {
        // m_canDeal is asked again at click time, because the state may have changed since refresh
        // enabled the button.
        if (m_canDeal()) m_onDeal();
    });
    connect(&m_game, &PokerGame::changed, this, &PokerActionBar::refresh);
    // Fills every label and state once, before any change signal arrives.
    refresh();
}

qint64 PokerActionBar::snappedRaise(double v, qint64 lower, qint64 upper) {
    // Rounds to the nearest 50, then clamps. In the range 200..1,260, 1,274 becomes 1,250, while
    // 1,290 rounds to 1,300 and is clamped to 1,260.
    const qint64 rounded = qint64(std::round(v / 50.0)) * 50;
    return std::min(upper, std::max(rounded, lower));
}

void PokerActionBar::refresh() {
    m_strength->setText(m_game.handStrengthLabel());
    m_insight->setText(m_game.handInsightText());

    const bool canAct = m_game.canPlayerAct();
    const bool canRaise = m_game.canRaise();
    m_raiseColumn->setVisible(canRaise);
    m_spacer->setVisible(!canRaise);
    const auto [lower, upper] = m_game.raiseRange();
    // The shown value is the engine's target held within the range.
    const double shown = std::min(double(upper), std::max(m_game.raiseAmount(), double(lower)));
    {
        // Signals are blocked so that setting the range and value here does not call sliderMoved
        // and write a snapped value back into the engine.
        const QSignalBlocker block(m_slider);
        m_slider->setRange(int(lower), int(upper));
        m_slider->setValue(int(shown));
    }
    // The caption shows the clamped engine target truncated to whole chips, not a snapped value.
    m_raiseCaption->setText(QStringLiteral("加注至 ") + formattedPoints(qint64(std::trunc(shown))) +
                            QStringLiteral(" / Raise"));

    m_call->setLabel(m_game.callButtonTitle());
    // Before the first hand (handNo ≤ 0) the button reads Deal; after that it reads Next.
    m_deal->setLabel(m_game.handNo() <= 0 ? QStringLiteral("发牌 / Deal") : QStringLiteral("下一手 / Next"));
    m_fold->setEnabled(canAct);
    m_call->setEnabled(canAct);
    // Raise follows canRaise alone, as the raise column's visibility does.
    m_raise->setEnabled(canRaise);
    m_deal->setEnabled(m_canDeal());
}

void PokerActionBar::sliderMoved(int value) {
    const auto [lower, upper] = m_game.raiseRange();
    // Only user moves reach this slot, since refresh blocks the slider's signals. The new value is
    // snapped within the engine's current range before being stored.
    m_game.setRaiseAmount(double(snappedRaise(value, lower, upper)));
}

void PokerActionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Paints a translucent dark band with a one-pixel light line along the top edge.
    p.fillRect(rect(), black(0.28));
    p.fillRect(QRect(0, 0, width(), 1), white(0.08));
}
