/*
 * Plays the win overlay: cards fall from above the view, a badge with the reward springs in at the
 * centre, then everything fades and the owner is told the celebration with this ID has ended. All
 * motion is computed at paint time from CelebrationClock's elapsed milliseconds, so an injected
 * clock can drive it, while the system clock counts from first use. A 16 ms frame timer only
 * triggers repaints. Showing the view calls beginCelebration, which after kFadeDelayMs calls
 * beginFading and after a further kFinishDelayMs calls onFinished, whether or not the view still
 * exists.
 */
#include "games/hub/ui/victory_celebration_view.h"

#include "games/hub/ui/game_hub_style.h"
#include "platform/ui/symbols.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>

#include <algorithm>
#include <cmath>

using namespace GameHubStyle;

namespace {

class SystemCelebrationClock final : public CelebrationClock {
public:
    SystemCelebrationClock() { m_timer.start(); }
    // Milliseconds since this clock was first used, which is when the static in system() is built.
    qint64 nowMs() const override { return m_timer.elapsed(); }
    void after(qint64 delayMs, std::function<void()> then) override {
        // The application object is the callback's context, so wake-ups run on its thread and keep
        // running after the view that scheduled them is gone.
        QTimer::singleShot(std::chrono::milliseconds(delayMs), QCoreApplication::instance(), std::move(then));
    }

private:
    QElapsedTimer m_timer;
};

// A single cubic segment from (0,0) to (1,1) with the two given control points.
QEasingCurve bezier(QPointF c1, QPointF c2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

const QEasingCurve& easeIn() {
    static const QEasingCurve curve = bezier({0.42, 0}, {1, 1});
    return curve;
}

const QEasingCurve& easeOut() {
    static const QEasingCurve curve = bezier({0, 0}, {0.58, 1});
    return curve;
}

// The step response of a damped spring that settles in about `response`
// seconds: 0 at the start, 1 once at rest, overshooting on the way.
double spring(double seconds, double response, double dampingFraction) {
    if (seconds <= 0) return 0;
    const double omega = 2 * M_PI / response;
    const double decay = dampingFraction * omega;
    const double damped = omega * std::sqrt(1 - dampingFraction * dampingFraction);
    return 1 - std::exp(-decay * seconds) * (std::cos(damped * seconds) + decay / damped * std::sin(damped * seconds));
}

constexpr double kBackdropOpacity = 0.28;
constexpr double kStartY = -90;
constexpr double kStartAngle = -12;
constexpr double kBadgeSpacing = 13;
constexpr double kTrophySide = 104;

QFont titleFont() { return systemFont(36, QFont::Black); }
QFont rewardFont() { return GameHubStyle::font(TextStyle::title3, QFont::Bold); }
QFont closingFont() { return GameHubStyle::font(TextStyle::subheadline); }

} // namespace

CelebrationClock& CelebrationClock::system() {
    static SystemCelebrationClock clock;
    return clock;
}

VictoryCelebrationView::VictoryCelebrationView(QUuid celebrationID, qint64 reward,
                                               std::function<void(QUuid)> onFinished, QWidget* parent,
                                               CelebrationClock& clock)
    : QWidget(parent), m_celebrationID(celebrationID), m_reward(reward), m_onFinished(std::move(onFinished)),
      m_clock(clock) {
    // Clicks pass through to the widgets beneath, and the overlay never takes focus, so the board
    // stays usable while it plays.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(accessibilityLabel());
    // The frame timer runs until the fade has fully elapsed, then stops itself; before fading it
    // keeps repainting.
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        update();
        if (m_isFading && m_clock.nowMs() - m_fadeStartedAt > kFadeDurationMs) m_frames.stop();
    });
}

const QStringList& VictoryCelebrationView::suits() {
    static const QStringList list{QStringLiteral("♠"), QStringLiteral("♥"), QStringLiteral("♦"), QStringLiteral("♣")};
    return list;
}

const QStringList& VictoryCelebrationView::ranks() {
    static const QStringList list{"A", "K", "Q", "J", "10", "9", "8", "7"};
    return list;
}

QString VictoryCelebrationView::suitOfCard(int index) { return suits()[index % 4]; }
// Multiplying by 3, which shares no factor with 8, makes the first eight cards show all eight
// ranks: index 1 gives J, index 2 gives 8.
QString VictoryCelebrationView::rankOfCard(int index) { return ranks()[(3 * index) % 8]; }

bool VictoryCelebrationView::isRedCard(int index) {
    const QString suit = suitOfCard(index);
    return suit == QStringLiteral("♥") || suit == QStringLiteral("♦");
}

QString VictoryCelebrationView::titleText() { return QStringLiteral("四花色通关！"); }
QString VictoryCelebrationView::closingText() { return QStringLiteral("八组 K → A 已全部收齐"); }

QString VictoryCelebrationView::rewardText() const {
    return QStringLiteral("胜利奖励  +%1 积分").arg(m_reward);
}

QString VictoryCelebrationView::accessibilityLabel() const {
    return QStringLiteral("四花色蜘蛛纸牌通关，获得 %1 积分").arg(m_reward);
}

FallingCardPlacement VictoryCelebrationView::fallingCardPlacement(int index, QSizeF size, double progress) {
    const double w = size.width(), h = size.height();
    // Each card's horizontal slot is a fixed fraction of the width: index 0 gives 0.11, so at 800
    // wide x is 88; the result is kept at least 24 from either edge.
    const double f = double((73 * index + 11) % 101) / 100;
    const double x = std::max(24.0, std::min(f * w, w - 24));
    // Cards travel from 90 above the view to 100 below its bottom as progress goes from 0 to 1.
    const double y = kStartY + (h + 100 - kStartY) * progress;
    // Index 0 drifts 90 left and turns from -12 to -360 degrees over the fall.
    const double dx = double((47 * index) % 180 - 90) * progress;
    const double angle = kStartAngle + (double((83 * index) % 720 - 360) - kStartAngle) * progress;
    // The placed card turns with its whole layer about the overlay's centre.
    const QPointF centre(w / 2, h / 2);
    const QPointF arm = QPointF(x + dx, y) - centre;
    const double a = angle * M_PI / 180;
    const QPointF turned(arm.x() * std::cos(a) - arm.y() * std::sin(a), arm.x() * std::sin(a) + arm.y() * std::cos(a));
    return {centre + turned, angle};
}

double VictoryCelebrationView::fallProgress(int index, qint64 elapsedMs) {
    // Index 8 falls for 1.93 seconds after a 0.36 delay, so at 1000 ms it is about a third through
    // before easing.
    const double duration = 1.8 + 0.13 * (index % 7);
    const double delay = 0.045 * (index % 10);
    const double t = std::clamp((elapsedMs / 1000.0 - delay) / duration, 0.0, 1.0);
    return easeIn().valueForProgress(t);
}

double VictoryCelebrationView::overlayOpacity() const {
    if (!m_isFading) return 1;
    // Before fading the overlay is fully opaque; during it the opacity eases out from 1 to 0 over
    // kFadeDurationMs.
    const double t = std::clamp(double(m_clock.nowMs() - m_fadeStartedAt) / kFadeDurationMs, 0.0, 1.0);
    return 1 - easeOut().valueForProgress(t);
}

double VictoryCelebrationView::badgeSpring() const {
    if (!m_badgeIsVisible) return 0;
    return spring((m_clock.nowMs() - m_appearedAt) / 1000.0, 0.52, 0.68);
}

double VictoryCelebrationView::badgeScale() const {
    // The badge grows from 0.55 to full size, reaching about 1.02 at the spring's overshoot.
    return 0.55 + 0.45 * badgeSpring();
}

double VictoryCelebrationView::badgeOpacity() const {
    // Opacity clamps the spring, so the overshoot above 1 shows only in the scale.
    return std::clamp(badgeSpring(), 0.0, 1.0);
}

void VictoryCelebrationView::showEvent(QShowEvent* event) {
    // Only shows the application asks for start the celebration; a spontaneous show from the
    // window system does not.
    if (!event->spontaneous()) beginCelebration();
}

void VictoryCelebrationView::beginCelebration() {
    // The start time is set only on the first begin, so a repeated show does not restart cards
    // already falling.
    if (!m_cardsAreFalling) m_appearedAt = m_clock.nowMs();
    m_cardsAreFalling = true;
    m_badgeIsVisible = true;
    m_frames.start();
    // The wake-ups outlive the view: a celebration taken away early still
    // reports its end.
    CelebrationClock* clock = &m_clock;
    // The clock pointer, ID and callback are captured by value and the view through QPointer, so
    // the chained wake-ups neither touch a destroyed view nor depend on it.
    clock->after(kFadeDelayMs, [clock, self = QPointer<VictoryCelebrationView>(this), id = m_celebrationID,
                                onFinished = m_onFinished] {
        if (self) self->beginFading();
        clock->after(kFinishDelayMs, [id, onFinished] {
            if (onFinished) onFinished(id);
        });
    });
}

void VictoryCelebrationView::beginFading() {
    // Repeated calls keep the first fade's start time, so the fade is not restarted.
    if (m_isFading) return;
    m_isFading = true;
    m_fadeStartedAt = m_clock.nowMs();
    m_frames.start();
    update();
}

void VictoryCelebrationView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(overlayOpacity());
    // While fading, the backdrop's alpha is scaled by the fade on top of the painter opacity
    // already set above.
    p.fillRect(rect(), black(m_isFading ? kBackdropOpacity * overlayOpacity() : kBackdropOpacity));
    for (int i = 0; i < kCardCount; ++i) paintCard(p, i);
    paintBadge(p);
}

void VictoryCelebrationView::paintCard(QPainter& p, int index) const {
    // Before the celebration begins every card sits at progress 0, above the view.
    const double progress = m_cardsAreFalling ? fallProgress(index, m_clock.nowMs() - m_appearedAt) : 0;
    const FallingCardPlacement placement = fallingCardPlacement(index, size(), progress);
    p.save();
    p.translate(placement.centre);
    p.rotate(placement.angle);
    const QRectF card(-kCardSize.width() / 2, -kCardSize.height() / 2, kCardSize.width(), kCardSize.height());
    paintShadow(p, card, 7, black(0.32), 3, {0, 2});
    const QPainterPath face = roundedRect(card, 7);
    p.fillPath(face, Qt::white);
    const QColor ink = isRedCard(index) ? red() : spiderInk();
    const QFont rankFont = GameHubStyle::font(TextStyle::caption2, QFont::Bold);
    const QFont suitFont = GameHubStyle::font(TextStyle::title3);
    const QFontMetricsF rankMetrics(rankFont), suitMetrics(suitFont);
    // Rank and suit are stacked with a 2-pixel overlap, and the pair is centred vertically on the
    // card.
    const double stack = rankMetrics.height() - 2 + suitMetrics.height();
    p.setPen(ink);
    p.setFont(rankFont);
    p.drawText(QRectF(card.left(), -stack / 2, card.width(), rankMetrics.height()), Qt::AlignHCenter | Qt::AlignTop,
               rankOfCard(index));
    p.setFont(suitFont);
    p.drawText(QRectF(card.left(), -stack / 2 + rankMetrics.height() - 2, card.width(), suitMetrics.height()),
               Qt::AlignHCenter | Qt::AlignTop, suitOfCard(index));
    p.setPen(QPen(black(0.18), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(face);
    p.restore();
}

void VictoryCelebrationView::paintBadge(QPainter& p) const {
    const double opacity = badgeOpacity();
    if (opacity <= 0) return;
    const QFontMetricsF title(titleFont()), reward(rewardFont()), closing(closingFont());
    const QString rewardLine = rewardText();
    // The badge is as wide as the widest of the trophy and the three text lines, plus 34 on each
    // side.
    const double contentWidth = std::max({kTrophySide, title.horizontalAdvance(titleText()),
                                          reward.horizontalAdvance(rewardLine), closing.horizontalAdvance(closingText())});
    // Three spacings separate the trophy and the three lines; the spacing the line helper adds
    // after the last line falls into the bottom padding.
    const double contentHeight = kTrophySide + title.height() + reward.height() + closing.height() + 3 * kBadgeSpacing;
    const QRectF box(-contentWidth / 2 - 34, -contentHeight / 2 - 28, contentWidth + 68, contentHeight + 56);

    p.save();
    // The badge is built about the origin and moved to the view's centre, so scaling grows it from
    // the middle.
    p.translate(QRectF(rect()).center());
    p.scale(badgeScale(), badgeScale());
    // The badge's opacity multiplies the overlay's, so it fades out with the rest.
    p.setOpacity(p.opacity() * opacity);
    const QPainterPath shape = roundedRect(box, 30);
    p.fillPath(shape, spiderInk(0.62));
    p.fillPath(shape, white(0.08));
    p.setPen(QPen(spiderGold(0.62), 1.5));
    p.drawPath(shape);

    double y = box.top() + 28;
    const QRectF circle(-kTrophySide / 2, y, kTrophySide, kTrophySide);
    paintShadow(p, circle, kTrophySide / 2, spiderGold(0.55), 30);
    p.setPen(Qt::NoPen);
    p.setBrush(spiderGold());
    p.drawEllipse(circle);
    // The trophy symbol is sized to the line height of a 48-point black system font, centred in
    // the gold circle.
    const QFontMetricsF trophyMetrics(systemFont(48, QFont::Black));
    const double trophy = trophyMetrics.height();
    paintSymbol(p, QRectF(-trophy / 2, circle.center().y() - trophy / 2, trophy, trophy), QStringLiteral("trophy.fill"),
                spiderInk());
    y += kTrophySide + kBadgeSpacing;

    auto line = [&](const QString& text, const QFont& font, const QColor& color) {
        const QFontMetricsF metrics(font);
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRectF(box.left(), y, box.width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop, text);
        y += metrics.height() + kBadgeSpacing;
    };
    line(titleText(), titleFont(), Qt::white);
    line(rewardLine, rewardFont(), spiderGold());
    line(closingText(), closingFont(), white(0.76));
    p.restore();
}
