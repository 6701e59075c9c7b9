/*
 * Holds the Shuihu page's own state and drives its actions against CommunityAccountStore. It
 * forwards the store's changes and passes a snapshot of the store's flags and the page's flags to
 * the rule functions. Appearance starts a status refresh for each signed-in account; each run gets
 * a number in m_taskRun, so the callback of an overtaken run selects nothing. A draw first copies
 * the collection and turns the card back. On success it turns the card over and shows the message
 * after drawPause; when the outcome is unknown, it tries to find the draw in the collection read
 * again. One QVariantAnimation moves the card's angle, and other page changes are announced
 * through notify().
 */
#include "games/shuihu/shuihu_page_state.h"

#include "community/service/community_account_store.h"

#include <QEasingCurve>
#include <QPointF>
#include <QTimer>
#include <QVariantAnimation>

namespace {

// The ease-in-out timing curve of the card turns.
QEasingCurve easeInOut() {
    // A cubic Bézier with control points (0.42, 0) and (0.58, 1), the common CSS ease-in-out
    // shape.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// A signed-out store gives nullopt, so signing out also counts as an account change.
std::optional<QString> accountKey(const CommunityAccountStore& store) {
    if (!store.account()) return std::nullopt;
    return store.account()->id;
}

// The receipt of a draw read from the collection before and after it, when
// the collection shows exactly that draw.
std::optional<ShuihuDrawReceipt> drawSeenInCollection(const std::optional<ShuihuCollectionStatus>& before,
                                                      const std::optional<ShuihuCollectionStatus>& after) {
    // Both snapshots are needed. Without the collection from before the draw, the drawn card
    // cannot be told apart from earlier ones.
    if (!before || !after) return std::nullopt;
    // The helper gets both day keys, both draw counts and both collections. Only an entry it
    // returns is treated as this draw's card.
    const std::optional<ShuihuCollectionEntry> card = cardAddedByOneDraw(
        before->dayKey, before->drawsUsed, before->collection, after->dayKey, after->drawsUsed, after->collection);
    if (!card) return std::nullopt;
    ShuihuDrawReceipt receipt;
    receipt.cardId = card->cardId;
    // One copy after the draw means the card is new. Example: copies 3 gives a duplicate that
    // shows 3.
    receipt.isNew = card->copies == 1;
    receipt.copies = card->copies;
    receipt.pointsBalance = after->pointsBalance;
    receipt.drawsUsed = after->drawsUsed;
    receipt.dailyLimit = after->dailyLimit;
    receipt.drawsRemaining = after->drawsRemaining;
    receipt.dayKey = after->dayKey;
    receipt.resetsAt = after->resetsAt;
    receipt.uniqueCount = after->uniqueCount;
    receipt.totalCopies = after->totalCopies;
    // The reward counts as granted only when the claimed flag went from false to true across this
    // draw.
    receipt.rewardGranted = after->rewardClaimed && !before->rewardClaimed;
    receipt.rewardClaimed = after->rewardClaimed;
    receipt.collection = after->collection;
    return receipt;
}

// nullopt when there is no status, which is kept apart from zero owned cards.
std::optional<qint64> uniqueCountOf(const CommunityAccountStore& store) {
    if (!store.shuihuStatus()) return std::nullopt;
    return store.shuihuStatus()->uniqueCount;
}

} // namespace

ShuihuPageState::ShuihuPageState(CommunityAccountStore& account, QObject* parent)
    : QObject(parent), m_account(account), m_turn(new QVariantAnimation(this)),
      m_uniqueCount(uniqueCountOf(account)) {
    m_turn->setEasingCurve(easeInOut());
    // Each animation frame sets the angle and emits only cardRotationChanged, so only the stage
    // card repaints.
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_cardRotation = value.toDouble();
        emit cardRotationChanged();
    });
    connect(&m_account, &CommunityAccountStore::changed, this, &ShuihuPageState::changed);
    connect(&m_account, &CommunityAccountStore::accountChanged, this, &ShuihuPageState::onAccountChanged);
    connect(&m_account, &CommunityAccountStore::shuihuStatusChanged, this, &ShuihuPageState::onStatusChanged);
}

ShuihuPageState::~ShuihuPageState() = default;

void ShuihuPageState::setFilter(CollectionFilter filter) {
    // Setting the same filter again emits nothing.
    if (filter == m_filter) return;
    m_filter = filter;
    notify();
}

ShuihuPageFacts ShuihuPageState::facts() const {
    // The braces fill ShuihuPageFacts in field order: signed in, restoring, syncing, drawing,
    // account, status.
    return {m_account.isSignedIn(), m_account.isRestoring(),     m_account.isShuihuSyncing(),
            m_isDrawing,            m_account.account(),         m_account.shuihuStatus()};
}

bool ShuihuPageState::canDraw() const {
    // The `::` prefix calls the free rule function; the unqualified name would be this member
    // itself.
    return ::canDraw(facts());
}

QString ShuihuPageState::drawStatusText() const {
    return ::drawStatusText(facts());
}

std::optional<ShuihuCardDefinition> ShuihuPageState::featuredCard() const {
    return ::featuredCard(m_lastReceipt, m_selectedCardID);
}

qint64 ShuihuPageState::featuredCopies() const {
    const std::optional<ShuihuCardDefinition> card = featuredCard();
    // With no card on the stage, there are no copies to show.
    return card ? ::featuredCopies(*card, m_account.shuihuStatus(), m_lastReceipt) : 0;
}

bool ShuihuPageState::feedbackIsReward() const {
    // A reward message needs both a message now shown and a receipt that granted the reward.
    return m_feedback && m_lastReceipt && m_lastReceipt->rewardGranted;
}

QList<ShuihuCardDefinition> ShuihuPageState::filteredCards() const {
    return ::filteredCards(m_account.shuihuStatus(), m_filter);
}

qint64 ShuihuPageState::copies(qint64 rank) const {
    return collectionCopies(m_account.shuihuStatus(), rank);
}

void ShuihuPageState::appear() {
    // Runs only once; later account switches come in through onAccountChanged.
    if (m_appeared) return;
    m_appeared = true;
    m_taskKey = accountKey(m_account);
    runAppearanceTask();
}

void ShuihuPageState::onAccountChanged() {
    const std::optional<QString> key = accountKey(m_account);
    // Nothing happens before the page has appeared, or when the same account (or signed-out state)
    // is reported again.
    if (!m_appeared || key == m_taskKey) return;
    m_taskKey = key;
    runAppearanceTask();
}

void ShuihuPageState::runAppearanceTask() {
    // The run number goes up even when signed out, so a refresh still pending for the previous
    // account finds a newer number and selects nothing.
    const quint64 run = ++m_taskRun;
    if (!m_account.isSignedIn()) return;
    // QPointer makes the callback do nothing if the page state has been destroyed by then.
    m_account.refreshShuihuStatus([self = QPointer(this), run] {
        if (self && self->m_taskRun == run) self->selectFirstOwnedCard();
    });
}

void ShuihuPageState::onStatusChanged() {
    const std::optional<qint64> unique = uniqueCountOf(m_account);
    // Only a change in the distinct-card count reselects. Balance or draws-used updates, such as a
    // duplicate draw, leave the stage alone.
    if (unique == m_uniqueCount) return;
    m_uniqueCount = unique;
    selectFirstOwnedCard();
}

void ShuihuPageState::refresh() {
    // A first selection after this comes, if at all, from the unique count's change.
    m_account.refreshShuihuStatus();
}

void ShuihuPageState::selectFirstOwnedCard() {
    // A card the user or a draw has already chosen is never replaced.
    if (m_selectedCardID) return;
    const std::optional<qint64> first = firstOwnedCardID(m_account.shuihuStatus());
    if (!first) return;
    m_selectedCardID = first;
    // Snaps face up without animation.
    setCardRotationNow(180);
    notify();
}

void ShuihuPageState::selectCard(qint64 copies, const ShuihuCardDefinition& card) {
    // Locked cells, with fewer than 1 copy, are ignored.
    if (copies < 1) return;
    m_selectedCardID = card.rank;
    // Clearing the receipt lets featuredCard fall back to this selection.
    m_lastReceipt.reset();
    setCardRotationNow(180);
    m_feedback.reset();
    notify();
}

void ShuihuPageState::drawCard() {
    // The same gate as the draw button, so a second press during a draw is dropped.
    if (!canDraw()) return;
    // One id is one draw: the store sends it as the idempotency key. After a
    // draw whose outcome is unknown, a press from the same state sends that
    // draw's id again.
    const QString requestID = m_account.shuihuDrawRequestID();
    // Copied before the request so finishDraw can compare it with the collection the store reads
    // afterwards.
    const std::optional<ShuihuCollectionStatus> before = m_account.shuihuStatus();
    m_isDrawing = true;
    m_lastReceipt.reset();
    m_feedback.reset();
    // Turns the card to its back (0°) over 180 ms while the request runs.
    turnCard(0, turnBackDuration);
    notify();
    // `before` is captured by value. QPointer skips finishDraw if the page is gone.
    m_account.drawShuihuCard(requestID, [self = QPointer(this), before](CommunityOperationResult<ShuihuDrawReceipt> result) {
        if (self) self->finishDraw(result, before);
    });
}

void ShuihuPageState::finishDraw(const CommunityOperationResult<ShuihuDrawReceipt>& result,
                                 const std::optional<ShuihuCollectionStatus>& before) {
    // When the re-read collection shows exactly this draw, the built receipt goes back through
    // finishDraw as a success.
    if (!result && result.error().leavesOutcomeUnknown()) {
        // The store has read the collection again; when it shows the draw,
        // the drawn card is shown as its receipt would have shown it.
        if (const std::optional<ShuihuDrawReceipt> seen = drawSeenInCollection(before, m_account.shuihuStatus()))
            return finishDraw(*seen, before);
    }
    if (!result) {
        // An unknown outcome gets a fixed notice. Other failures are mapped by the error's code.
        m_feedback = result.error().leavesOutcomeUnknown() ? QString::fromUtf8(unknownOutcomeText)
                                                          : drawFailureMessage(result.error());
        // Back to the chosen card's face, or the back when none is chosen.
        setCardRotationNow(featuredCard() ? 180 : 0);
        // The drawing flag is cleared only after the message is set, so canDraw stays false until
        // then.
        m_isDrawing = false;
        notify();
        return;
    }
    const ShuihuDrawReceipt receipt = result.value();
    m_lastReceipt = receipt;
    // The drawn card also becomes the selection, so it stays on the stage after the receipt is
    // cleared.
    m_selectedCardID = receipt.cardId;
    turnCard(180, turnOverDuration);
    notify();
    // m_isDrawing stays true through the pause, which blocks a new draw until the message appears.
    // With `this` as context, the timer does not fire after the page is destroyed.
    QTimer::singleShot(drawPause, this, [this, receipt] {
        m_feedback = drawSuccessText(receipt);
        m_isDrawing = false;
        notify();
    });
}

void ShuihuPageState::turnCard(double degrees, std::chrono::milliseconds duration) {
    // Stopping first and starting from the current angle lets a turn reverse in mid-flight without
    // a jump, for example going back from 90°.
    m_turn->stop();
    m_turn->setStartValue(m_cardRotation);
    m_turn->setEndValue(degrees);
    m_turn->setDuration(int(duration.count()));
    m_turn->start();
}

void ShuihuPageState::setCardRotationNow(double degrees) {
    m_turn->stop();
    // A running turn is stopped so it cannot overwrite the new angle. An unchanged angle emits
    // nothing.
    if (m_cardRotation == degrees) return;
    m_cardRotation = degrees;
    emit cardRotationChanged();
}

void ShuihuPageState::notify() {
    // Every page change goes out through this single signal.
    emit changed();
}
