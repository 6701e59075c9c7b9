/*
 * Shows one card turning over on a fixed-height stage, and builds the left column around that
 * stage. The stage reads the rotation angle and the featured card from ShuihuPageState at paint
 * time. cardRotationChanged only schedules a repaint, while changed also shows or hides the scan
 * line to match the drawing flag. The column holds the title with its price tag, the stage, a
 * message line, the draw button and a sign-in link. It rewrites them on each changed signal, and
 * the draw button asks the state to draw a card.
 */
#include "games/shuihu/ui/shuihu_draw_stage.h"

#include "community/service/community_account_store.h"
#include "games/shuihu/shuihu_card_palette.h"
#include "games/shuihu/shuihu_page_state.h"
#include "games/shuihu/shuihu_portrait_library.h"
#include "games/shuihu/ui/retro_scanline.h"
#include "games/shuihu/ui/shuihu_card_painting.h"
#include "games/shuihu/ui/shuihu_style.h"
#include "platform/ui/symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTransform>
#include <QVBoxLayout>

#include <cmath>

using namespace ShuihuStyle;
using namespace Qt::StringLiterals;

namespace {

// Where the scan line's sweep begins, measured from the stage's top.
constexpr double kScanlineTop = 22;
// How strongly the turning card recedes: the eye stands the card's height
// divided by this in front of it.
constexpr double kPerspective = 0.72;

// A turn of `degrees` about the vertical axis through the origin, seen in
// perspective from `distance` in front.
QTransform turnAboutVerticalAxis(double degrees, double distance) {
    // Degrees converted to radians.
    const double a = degrees * 0.017453292519943295;
    // The third term makes the projective divisor w = 1 - x·sin(a)/distance, and x is then scaled
    // by cos(a)/w. At 0 degrees this is the identity. At 90 degrees every x maps to 0, so the card
    // is seen edge-on. At 180 degrees the card is mirrored. With distance 410 / 0.72 ≈ 569 and |x|
    // at most 112.5, w stays at 0.8 or above.
    return QTransform(std::cos(a), 0, -std::sin(a) / distance, 0, 1, 0, 0, 0, 1);
}


} // namespace

ShuihuDrawStage::ShuihuDrawStage(ShuihuPageState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_scanline(new RetroScanline(this)) {
    // The fixed height is 428, which leaves 9 above and below the 410-high card.
    setFixedHeight(stageHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The texts of the card shown are part of its picture, lettered on its art.
    setProperty("decorativeText", true);
    // Rotation changes only need a repaint, because paintEvent reads the angle itself. qOverload
    // picks the no-argument update.
    connect(&m_state, &ShuihuPageState::cardRotationChanged, this, qOverload<>(&QWidget::update));
    connect(&m_state, &ShuihuPageState::changed, this, &ShuihuDrawStage::sync);
    sync();
}

QSize ShuihuDrawStage::sizeHint() const {
    return {330, stageHeight};
}

bool ShuihuDrawStage::showsBack() const {
    // Any angle below 90 shows the back, whether or not a card is featured.
    return m_state.cardRotation() < 90;
}

bool ShuihuDrawStage::showsFace() const {
    // From 90 degrees on, the face needs a featured card. Without one, neither side is drawn and
    // the stage stays empty.
    return m_state.cardRotation() >= 90 && m_state.featuredCard().has_value();
}

void ShuihuDrawStage::sync() {
    // The scan line is visible exactly while a draw is running.
    m_scanline->setShown(m_state.isDrawing());
    update();
}

void ShuihuDrawStage::resizeEvent(QResizeEvent*) {
    // The line's glow reaches above and below it.
    const double glow = 8;
    // The top is 22 - 8 = 14. The height covers the sweep and the line, plus the glow on both
    // sides.
    m_scanline->setGeometry(0, int(kScanlineTop - glow), width(),
                            int(RetroScanline::sweepDistance + RetroScanline::lineHeight + 2 * glow));
}

void ShuihuDrawStage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1-wide border drawn at the end lies on the pixel grid.
    const QPainterPath box = roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6);
    // Clipping to the rounded box keeps the shadow and the turning card inside the stage.
    p.setClipPath(box);
    p.fillRect(rect(), black(0.08));

    const double angle = m_state.cardRotation();
    const std::optional<ShuihuCardDefinition> featured = m_state.featuredCard();
    // The card is centred on the origin, so the turn happens about its own middle.
    const QRectF card(-cardWidth / 2, -cardHeight / 2, cardWidth, cardHeight);
    // Applied after the turn, this moves the turned card to the stage's centre.
    const QTransform place = QTransform::fromTranslate(width() / 2.0, height() / 2.0);
    const QTransform turn = turnAboutVerticalAxis(angle, cardHeight / kPerspective);

    if (showsBack() || showsFace()) {
        // The shadow follows the card's outline as it turns.
        QPainterPath outline;
        outline.addRoundedRect(card, 7, 7);
        // The outline is mapped through the same turn and placement, so the shadow narrows exactly
        // as the card does.
        paintShadow(p, (turn * place).map(outline), black(0.25), 10, 7);
    }
    if (showsBack()) {
        p.save();
        p.setTransform(turn * place, true);
        paintCardBack(p, card);
        p.restore();
    } else if (showsFace()) {
        // Turned half a turn beforehand, so at 180 degrees it reads the right way.
        p.save();
        // The mirror is applied first. It cancels the mirroring that a 180-degree turn causes.
        p.setTransform(QTransform::fromScale(-1, 1) * turn * place, true);
        paintCardFace(p, card, *featured, m_state.featuredCopies(), false, portraitImage(*featured));
        p.restore();
    }

    // Clipping is lifted so the border stroke is not cut to half its width at the edge.
    p.setClipping(false);
    p.setPen(QPen(black(0.18), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(box);
}

ShuihuStageColumn::ShuihuStageColumn(ShuihuPageState& state, std::function<void()> onOpenCommunity, QWidget* parent)
    : QWidget(parent), m_state(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new QLabel(u"聚义抽卡台"_s, this);
    title->setFont(shuihuFont(19, QFont::Black, Design::rounded));
    auto* subtitle = new QLabel(u"HERO MUSTER · EQUAL ODDS"_s, this);
    subtitle->setFont(shuihuFont(10, QFont::Bold, Design::monospaced));
    subtitle->setStyleSheet(u"color: %1;"_s.arg(cssColor(black(0.68))));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    m_priceTag = new QLabel(this);
    m_priceTag->setObjectName(u"shuihuPriceTag"_s);
    m_priceTag->setTextFormat(Qt::PlainText);
    m_priceTag->setFont(shuihuFont(12, QFont::Bold, Design::monospaced));
    m_priceTag->setStyleSheet(u"QLabel { background: %1; border-radius: 4px; padding: 5px 8px; color: %2; }"_s.arg(
        cssColor(black(0.08)), cssColor(black(0.85))));
    m_priceTag->setText(drawPriceTagText());
    auto* titleRow = new QHBoxLayout;
    titleRow->addLayout(titles);
    titleRow->addStretch(1);
    titleRow->addWidget(m_priceTag, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);

    m_stage = new ShuihuDrawStage(state, this);
    column->addWidget(m_stage);

    m_message = new QLabel(this);
    m_message->setObjectName(u"shuihuMessageLine"_s);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setMinimumHeight(24);
    column->addWidget(m_message);

    m_drawButton = new QPushButton(this);
    m_drawButton->setObjectName(u"shuihuDrawButton"_s);
    m_drawButton->setMinimumHeight(36);
    m_drawButton->setFont(shuihuFont(14, QFont::Bold));
    m_drawButton->setIconSize(QSize(16, 16));
    m_drawButton->setCursor(Qt::PointingHandCursor);
    const QColor tint = shuihuColor(0.70, 0.07, 0.06);
    m_drawButton->setStyleSheet(
        u"QPushButton { background: %1; color: white; border: none; border-radius: 6px; padding: 0 12px; }"
        "QPushButton:hover { background: %2; }"
        "QPushButton:pressed { background: %3; }"
        "QPushButton:disabled { background: %4; color: %5; }"_s.arg(
            cssColor(tint), cssColor(tint.lighter(112)), cssColor(tint.darker(115)), cssColor(black(0.12)),
            cssColor(black(0.35))));
    connect(m_drawButton, &QPushButton::clicked, &m_state, &ShuihuPageState::drawCard);
    column->addWidget(m_drawButton);

    m_signIn = new QPushButton(u"前往登录 / Go to Sign In"_s, this);
    // Set only when onOpenCommunity is non-empty. The link shows only while signed out.
    m_signIn->setObjectName(u"openCommunity"_s);  // the name every game page gives its way to sign in
    m_signIn->setFlat(true);
    m_signIn->setCursor(Qt::PointingHandCursor);
    m_signIn->setIcon(symbolIcon(u"person.crop.circle.badge.checkmark"_s, shuihuColor(0.0, 0.4, 0.85)));
    m_signIn->setStyleSheet(u"QPushButton { border: none; background: transparent; color: %1; }"_s.arg(
        cssColor(shuihuColor(0.0, 0.4, 0.85))));
    // The callback is moved into the lambda. An empty std::function is skipped rather than called.
    connect(m_signIn, &QPushButton::clicked, this, [onOpenCommunity = std::move(onOpenCommunity)] {
        if (onOpenCommunity) onOpenCommunity();
    });
    column->addWidget(m_signIn, 0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(&m_state, &ShuihuPageState::changed, this, &ShuihuStageColumn::refresh);
    // Starting with the opposite of the drawing flag makes the first refresh set the button's text
    // and icon.
    m_drawingLabel = !m_state.isDrawing();  // forces the first label
    refresh();
}

void ShuihuStageColumn::changeEvent(QEvent* event) {
    // The price follows the user's locale.
    if (event->type() == QEvent::LocaleChange) m_priceTag->setText(drawPriceTagText());
    QWidget::changeEvent(event);
}

void ShuihuStageColumn::refresh() {
    const std::optional<QString>& feedback = m_state.feedback();
    if (feedback) {
        // A reward shows in red, other feedback in green. Without feedback, the draw status shows
        // in grey.
        const QColor color = m_state.feedbackIsReward() ? shuihuColor(0.68, 0.08, 0.08) : shuihuColor(0.08, 0.32, 0.28);
        m_message->setFont(shuihuFont(11, QFont::DemiBold));
        m_message->setStyleSheet(u"color: %1;"_s.arg(cssColor(color)));
        m_message->setText(*feedback);
    } else {
        m_message->setFont(shuihuFont(11, QFont::Medium));
        m_message->setStyleSheet(u"color: %1;"_s.arg(cssColor(black(0.68))));
        m_message->setText(m_state.drawStatusText());
    }

    const bool drawing = m_state.isDrawing();
    // Text and icon are rebuilt only when the drawing flag flips, not on every change.
    if (drawing != m_drawingLabel) {
        m_drawingLabel = drawing;
        m_drawButton->setText(drawing ? u"聚义星光中… / Drawing…"_s : u"消耗 1,000 积分抽一张 / Draw One Card"_s);
        m_drawButton->setIcon(symbolIcon(drawing ? u"sparkles"_s : u"rectangle.stack.badge.plus"_s, Qt::white));
    }
    // Enabled is set on every refresh, because canDraw can change without the drawing flag
    // changing.
    m_drawButton->setEnabled(m_state.canDraw());
    // The link is hidden once the account is signed in.
    m_signIn->setVisible(!m_state.account().isSignedIn());
}
