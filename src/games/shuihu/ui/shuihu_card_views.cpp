/*
 * Wraps the card drawings in widgets. A base class keeps a width-to-height ratio and a natural
 * width, and three subclasses store what they draw and call the matching paint function over their
 * whole rect on each paint event. Layouts get a matching height for any width, and sizeHint is the
 * natural width with its height. The face sets its accessible name from the card and the copies,
 * and looks up its portrait at paint time.
 */
#include "games/shuihu/ui/shuihu_card_views.h"

#include "games/shuihu/shuihu_card_geometry.h"
#include "games/shuihu/shuihu_card_texts.h"
#include "games/shuihu/shuihu_portrait_library.h"
#include "games/shuihu/ui/shuihu_card_painting.h"

#include <QPainter>

#include <cmath>

ShuihuCardWidget::ShuihuCardWidget(double aspect, int naturalWidth, QWidget* parent)
    : QWidget(parent), m_aspect(aspect), m_naturalWidth(naturalWidth) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Rounds up so the widget never gets less height than the ratio needs; width 124 at an aspect of
// 0.7 gives ceil(177.14) = 178.
int ShuihuCardWidget::heightForWidth(int width) const {
    return int(std::ceil(width / m_aspect));
}

QSize ShuihuCardWidget::sizeHint() const {
    return {m_naturalWidth, heightForWidth(m_naturalWidth)};
}

ShuihuCardFace::ShuihuCardFace(const ShuihuCardDefinition& card, qint64 copies, bool compact, QWidget* parent)
    : ShuihuCardWidget(compact ? shuihuCompactCardAspect : shuihuLargeCardAspect, compact ? 124 : 248, parent),
      m_compact(compact) {
    setCard(card, copies);
}

// Refreshes the accessible name and schedules a repaint, so one face widget can be reused for
// another card or count.
void ShuihuCardFace::setCard(const ShuihuCardDefinition& card, qint64 copies) {
    m_card = card;
    m_copies = copies;
    setAccessibleName(cardFaceAccessibilityLabel(card, copies));
    update();
}

void ShuihuCardFace::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The portrait is looked up on every paint rather than stored in the widget.
    paintCardFace(painter, rect(), m_card, m_copies, m_compact, portraitImage(m_card));
}

ShuihuLockedCard::ShuihuLockedCard(const ShuihuCardDefinition& card, QWidget* parent)
    : ShuihuCardWidget(shuihuCompactCardAspect, 124, parent), m_card(card) {
    setAccessibleName(lockedCardAccessibilityLabel(card));
}

void ShuihuLockedCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintLockedCard(painter, rect(), m_card);
}

// The back asks for 225 px, narrower than a large face's 248, at the same ratio.
ShuihuCardBack::ShuihuCardBack(QWidget* parent) : ShuihuCardWidget(shuihuLargeCardAspect, 225, parent) {}

void ShuihuCardBack::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCardBack(painter, rect());
}
