#pragma once

#include <QPointF>
#include <QSizeF>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <functional>

// Time as the celebration sees it: a monotonic clock in milliseconds and
// one-shot wake-ups on the main thread that belong to no view. Tests move it
// by hand.
class CelebrationClock {
public:
    virtual ~CelebrationClock() = default;
    virtual qint64 nowMs() const = 0;
    // Runs `then` once, `delayMs` from now, even if every view has gone.
    virtual void after(qint64 delayMs, std::function<void()> then) = 0;

    // Wall time and the application's timers.
    static CelebrationClock& system();
};

// Where a falling card is: its centre in the overlay and how far it is
// turned (degrees, clockwise on screen).
struct FallingCardPlacement {
    QPointF centre;
    double angle = 0;
};

// The overlay the spider page lays over itself for 3.3 s once a game is
// won: a dimmed backdrop, forty cards that swirl down across the page and a
// badge with a trophy, the title, the points won and a closing line. At
// 2.9 s it fades out over 0.35 s, and at 3.3 s it hands its id back through
// `onFinished` (also when the overlay went away before). It reads no store
// and takes no clicks: everything beneath it stays usable.
class VictoryCelebrationView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardCount = 40;
    static constexpr qint64 kFadeDelayMs = 2900;
    static constexpr qint64 kFadeDurationMs = 350;
    static constexpr qint64 kFinishDelayMs = 400;
    static constexpr QSizeF kCardSize{42, 59};

    VictoryCelebrationView(QUuid celebrationID, qint64 reward, std::function<void(QUuid)> onFinished,
                           QWidget* parent = nullptr, CelebrationClock& clock = CelebrationClock::system());

    QUuid celebrationID() const { return m_celebrationID; }
    qint64 reward() const { return m_reward; }
    bool cardsAreFalling() const { return m_cardsAreFalling; }
    bool badgeIsVisible() const { return m_badgeIsVisible; }
    bool isFading() const { return m_isFading; }

    static const QStringList& suits();
    static const QStringList& ranks();
    static QString suitOfCard(int index);
    static QString rankOfCard(int index);
    static bool isRedCard(int index);

    static QString titleText();
    static QString closingText();
    QString rewardText() const;
    QString accessibilityLabel() const;

    // Card `index` in an overlay of `size`, `progress` (0 before, 1 after)
    // of the way through its fall; the angle is interpolated as a number.
    static FallingCardPlacement fallingCardPlacement(int index, QSizeF size, double progress);
    // How far card `index` has fallen (eased, 0 to 1) `elapsedMs` after the
    // fall began.
    static double fallProgress(int index, qint64 elapsedMs);

    // What shows now: the whole overlay's opacity, and the badge's scale
    // and opacity.
    double overlayOpacity() const;
    double badgeScale() const;
    double badgeOpacity() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    void beginCelebration();
    void beginFading();
    double badgeSpring() const;
    void paintCard(QPainter& painter, int index) const;
    void paintBadge(QPainter& painter) const;

    QUuid m_celebrationID;
    qint64 m_reward;
    std::function<void(QUuid)> m_onFinished;
    CelebrationClock& m_clock;
    bool m_cardsAreFalling = false;
    bool m_badgeIsVisible = false;
    bool m_isFading = false;
    qint64 m_appearedAt = 0;
    qint64 m_fadeStartedAt = 0;
    QTimer m_frames;
};
