/*
 * Paints a whole list of messages as one widget, with no widget per row. Row tops and heights are
 * computed for one width and cached in `m_rows`, so `rows()` lays them out again only when the
 * width changes. `heightForWidth` keeps separate totals for the widths that layouts try. Painting,
 * hit tests and the ticker use binary searches on the row tops, so they touch only the rows in
 * view. The shared ticker is held only while the widget is shown. Each tick compares every visible
 * row's current elapsed text with `m_paintedTimes` and repaints only the headers that differ. A
 * current row, kept by message id across updates, drives the focus ring and keyboard menus; a new
 * menu is built each time one opens.
 */
#include "community/page/community_message_list.h"

#include "community/page/community_controls.h"
#include "community/page/community_panel.h"
#include "community/page/community_relative_time.h"
#include "platform/ui/symbols.h"
#include "platform/ui/text_styles.h"
#include "platform/ui/wrapping_label.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>

namespace {

// Any value outside the switch gives an empty label.
QString reasonLabel(CommunityReportReason reason) {
    switch (reason) {
    case CommunityReportReason::spam: return QStringLiteral("垃圾信息 / Spam");
    case CommunityReportReason::harassment: return QStringLiteral("骚扰或仇恨 / Harassment");
    case CommunityReportReason::personalInformation: return QStringLiteral("个人信息 / Personal information");
    case CommunityReportReason::scam: return QStringLiteral("诈骗或引流 / Scam or solicitation");
    case CommunityReportReason::other: return QStringLiteral("其他 / Other");
    }
    return {};
}

constexpr int kColumnSpacing = 4;  // header to text
constexpr int kHeaderSpacing = 6;  // name, time and menu
constexpr int kAvatarSpacing = 10;
constexpr double kCornerRadius = 8;

// UTC, the clock `communityElapsedText` compares `createdAt` against.
QDateTime now() { return QDateTime::currentDateTimeUtc(); }

}  // namespace

CommunityMessageList::CommunityMessageList(const CommunityPalette& palette, QWidget* parent)
    : QWidget(parent),
      m_palette(palette),
      m_nameFont(textStyleFont(TextStyle::callout, QFont::DemiBold)),
      m_timeFont(textStyleFont(TextStyle::caption2)),
      m_textFont(textStyleFont(TextStyle::callout)) {
    setObjectName("discussionMessages");
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets the enclosing layout ask how tall the wrapped text is at a given
    // width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Tab focus only: a click does not give the list focus, so the focus ring appears only after
    // tabbing in.
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, move events would arrive only while a button is held, and the menu
    // button's hover state would not follow the pointer.
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("留言 / Messages"));
    connect(&CommunityTimeTicker::shared(), &CommunityTimeTicker::ticked, this, &CommunityMessageList::tick);
}

CommunityMessageList::~CommunityMessageList() {
    // Balances a hold taken in `showEvent` when the widget is destroyed while still shown.
    if (m_holdingTicker) CommunityTimeTicker::shared().release();
}

void CommunityMessageList::setMessages(const QList<CommunityMessage>& messages) {
    // An equal list keeps all caches and the current row.
    if (messages == m_messages) return;
    // The current row is remembered by message id: if one new message is inserted on top, current
    // index 2 becomes 3.
    const QString currentID = m_current >= 0 ? m_messages.value(m_current).id : QString();
    m_messages = messages;
    m_current = -1;
    if (!currentID.isEmpty())
        for (int i = 0; i < count(); ++i)
            if (m_messages[i].id == currentID) m_current = i;
    // When the focused row's message is gone, the first row becomes current, so the keyboard
    // always has a row.
    if (m_current < 0 && hasFocus() && count() > 0) m_current = 0;
    m_hoveredMenu = -1;
    // The layout, the cached heights and the painted times all describe the old rows; resetting
    // `m_rows` to width -1 forces `rows()` to lay out again.
    m_rows = {};
    m_heightForWidth.clear();
    m_paintedTimes.clear();
    updateGeometry();
    update();
}

int CommunityMessageList::headerHeight() const {
    // The menu button is as tall as it is wide, so its width takes part in the header height.
    return std::max({QFontMetrics(m_nameFont).height(), QFontMetrics(m_timeFont).height(), kMenuButtonWidth});
}

int CommunityMessageList::columnWidth(int width) const {
    // At width 480: 480 - 20 - 30 - 10 = 420. It is at least 1, so wrapping never gets a zero or
    // negative width.
    return std::max(1, width - 2 * kRowPadding - kAvatarSize - kAvatarSpacing);
}

CommunityMessageList::Rows CommunityMessageList::layOut(int width) const {
    Rows rows;
    rows.width = width;
    rows.tops.reserve(count());
    rows.heights.reserve(count());
    const int column = columnWidth(width);
    const int header = headerHeight();
    int y = 0;
    for (const CommunityMessage& message : m_messages) {
        const int text = WrappingLabel::wrappedHeight(message.text, m_textFont, column);
        // With a header of 18 and text of 40: 20 + max(30, 18 + 4 + 40) = 82.
        const int height = 2 * kRowPadding + std::max(kAvatarSize, header + kColumnSpacing + text);
        // Spacing goes only between rows, so the total for n rows is their heights plus 8 × (n -
        // 1).
        if (!rows.tops.isEmpty()) y += kRowSpacing;
        rows.tops.append(y);
        rows.heights.append(height);
        y += height;
    }
    rows.total = y;
    return rows;
}

const CommunityMessageList::Rows& CommunityMessageList::rows() const {
    // A resize alone triggers a new layout; the total is also recorded as the height for that
    // width.
    if (m_rows.width != width()) {
        m_rows = layOut(width());
        m_heightForWidth.insert(width(), m_rows.total);
    }
    return m_rows;
}

int CommunityMessageList::heightForWidth(int width) const {
    if (width == m_rows.width) return m_rows.total;
    auto found = m_heightForWidth.constFind(width);
    if (found != m_heightForWidth.constEnd()) return *found;
    // Layouts try a few widths in turn; keep the last few.
    if (m_heightForWidth.size() > 8) m_heightForWidth.clear();
    const int total = layOut(width).total;
    m_heightForWidth.insert(width, total);
    return total;
}

QSize CommunityMessageList::sizeHint() const {
    // A preferred width only; the height follows from the wrapped text at that width.
    const int width = 480;
    return {width, heightForWidth(width)};
}

QSize CommunityMessageList::minimumSizeHint() const {
    // The avatar, the menu and a few characters of text.
    const int width = 2 * kRowPadding + kAvatarSize + kAvatarSpacing + kMenuButtonWidth +
                      QFontMetrics(m_textFont).averageCharWidth() * 4;
    // Empty lists ask for no height; otherwise one avatar-high row fits.
    return {width, count() > 0 ? 2 * kRowPadding + kAvatarSize : 0};
}

QRect CommunityMessageList::rowRect(int row) const {
    // Out-of-range rows give an empty rect.
    if (row < 0 || row >= count()) return {};
    const Rows& r = rows();
    return {0, r.tops[row], width(), r.heights[row]};
}

QRect CommunityMessageList::headerRect(int row) const {
    const QRect box = rowRect(row);
    const int left = kRowPadding + kAvatarSize + kAvatarSpacing;
    return {box.left() + left, box.top() + kRowPadding, columnWidth(width()), headerHeight()};
}

QRect CommunityMessageList::menuButtonRect(int row) const {
    const QRect header = headerRect(row);
    if (header.isNull()) return {};
    // `right()` is inclusive, so `right() + 1` is the header's outer edge, and the button sits
    // flush with it.
    return {header.right() + 1 - kMenuButtonWidth, header.top(), kMenuButtonWidth, header.height()};
}

QRect CommunityMessageList::textRect(int row) const {
    const QRect header = headerRect(row);
    if (header.isNull()) return {};
    const QRect box = rowRect(row);
    // The text starts below the header and spacing, and runs down to the row's bottom padding.
    const int top = header.bottom() + 1 + kColumnSpacing;
    return {header.left(), top, header.width(), box.bottom() + 1 - kRowPadding - top};
}

int CommunityMessageList::firstRowReaching(int y) const {
    // The last row starting at or above y; it may end above y, in the gap.
    const Rows& r = rows();
    auto it = std::upper_bound(r.tops.begin(), r.tops.end(), y);
    // With tops [0, 90, 180] and y = 100, `upper_bound` finds 180, so row 1 is returned. A y above
    // every row gives 0.
    return it == r.tops.begin() ? 0 : int(it - r.tops.begin()) - 1;
}

int CommunityMessageList::rowAt(const QPoint& point) const {
    const Rows& r = rows();
    // The first row whose bottom lies below the point.
    auto it = std::upper_bound(r.tops.begin(), r.tops.end(), point.y());
    if (it == r.tops.begin()) return -1;
    const int row = int(it - r.tops.begin()) - 1;
    // A point in the gap between rows, or below the last row, gives -1: with tops [0, 90] and
    // heights [82, 82], y = 85 is in row 0's range of tops but past its bottom.
    return point.y() < r.tops[row] + r.heights[row] ? row : -1;
}

QString CommunityMessageList::elapsedText(int row) const {
    if (row < 0 || row >= count()) return {};
    // Computed from the clock now, not from the text last painted.
    return communityElapsedText(m_messages[row].createdAt, now());
}

void CommunityMessageList::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const Rows& r = rows();
    const QRect area = event->rect();
    const QDateTime moment = now();
    m_lastPaintedRows = 0;
    // Walks from the row reaching the exposed top and stops at the first row starting below the
    // exposed area.
    for (int row = firstRowReaching(area.top()); row < count() && r.tops[row] <= area.bottom(); ++row) {
        // Skips the row `firstRowReaching` returned when that row ends in the gap above the
        // exposed area.
        if (r.tops[row] + r.heights[row] < area.top()) continue;
        paintRow(p, row, moment);
        ++m_lastPaintedRows;
    }
}

void CommunityMessageList::paintRow(QPainter& p, int row, const QDateTime& moment) {
    const CommunityMessage& message = m_messages[row];
    const QRect box = rowRect(row);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring is drawn only while the widget has focus, as a 2-pixel accent outline.
    const bool focused = hasFocus() && row == m_current;
    p.setPen(QPen(focused ? m_palette.accent() : m_palette.outline(), focused ? 2 : 1));
    p.setBrush(withOpacity(m_palette.fieldFill(), 0.72));
    // The half-pixel inset puts the 1-pixel pen on pixel centres inside the row.
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);

    const QString name = message.displayName();
    CommunityAvatar::paint(p, QRectF(box.left() + kRowPadding, box.top() + kRowPadding, kAvatarSize, kAvatarSize),
                           CommunityAvatar::letter(name), CommunityPalette::green(),
                           m_palette.sportMode ? Theme::sport : Theme::normal);

    // Header: the name, cut to leave room for the time and the menu.
    const QRect header = headerRect(row);
    const QString elapsed = communityElapsedText(message.createdAt, moment);
    // Kept so `tick` can tell whether the header needs repainting.
    m_paintedTimes.insert(row, elapsed);
    const QFontMetrics nameMetrics(m_nameFont);
    const QFontMetrics timeMetrics(m_timeFont);
    const int timeWidth = timeMetrics.horizontalAdvance(elapsed) + 1;
    // Header 420 with time 40 (advance plus 1 = 41): 420 - 18 - 6 - 41 - 6 = 349 pixels for the
    // name.
    const int nameRoom = std::max(0, header.width() - kMenuButtonWidth - kHeaderSpacing - timeWidth - kHeaderSpacing);
    const QString shownName = nameMetrics.elidedText(name, Qt::ElideRight, nameRoom);
    const int nameWidth = std::min(nameRoom, nameMetrics.horizontalAdvance(shownName) + 1);
    p.setFont(m_nameFont);
    p.setPen(m_palette.primaryText());
    p.drawText(QRect(header.left(), header.top(), nameWidth, header.height()), Qt::AlignLeft | Qt::AlignVCenter,
               shownName);
    p.setFont(m_timeFont);
    p.setPen(m_palette.secondaryText());
    const int timeLeft = header.left() + nameWidth + kHeaderSpacing;
    // The time takes whatever is left before the menu button and gap, and is elided if it still
    // does not fit.
    const int timeRoom = std::max(0, menuButtonRect(row).left() - kHeaderSpacing - timeLeft);
    p.drawText(QRect(timeLeft, header.top(), timeRoom, header.height()), Qt::AlignLeft | Qt::AlignVCenter,
               timeMetrics.elidedText(elapsed, Qt::ElideRight, timeRoom));

    const QRect menu = menuButtonRect(row);
    if (row == m_hoveredMenu) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(m_palette.secondaryText(), 0.18));
        p.drawRoundedRect(QRectF(menu), 4, 4);
    }
    const double side = 14;
    // A 14-pixel symbol centred on the button.
    paintSymbol(p, QRectF(menu.center().x() + 0.5 - side / 2, menu.center().y() + 0.5 - side / 2, side, side),
                QStringLiteral("ellipsis"), m_palette.secondaryText());

    p.setPen(m_palette.primaryText());
    const QRect text = textRect(row);
    // Drawn with the same font and column width that `layOut` measured with.
    drawWrappedText(p, text.topLeft(), text.width(), message.text, m_textFont);
}

void CommunityMessageList::tick() {
    // Only rows in view, and only those whose time now reads differently.
    const QRect shown = visibleRegion().boundingRect();
    // Nothing to do when the widget is hidden, fully clipped or empty.
    if (shown.isEmpty() || count() == 0) return;
    const QDateTime moment = now();
    for (int row = firstRowReaching(shown.top()); row < count(); ++row) {
        const QRect box = rowRect(row);
        if (box.top() > shown.bottom()) break;
        if (box.bottom() < shown.top()) continue;
        // A row with no recorded text, such as one never painted, is repainted too.
        const auto painted = m_paintedTimes.constFind(row);
        if (painted != m_paintedTimes.constEnd() && *painted == communityElapsedText(m_messages[row].createdAt, moment))
            continue;
        // Only the header is repainted, not the whole row.
        update(headerRect(row));
    }
}

void CommunityMessageList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Cleared so the next tick repaints every header in view rather than relying on texts recorded
    // before the resize.
    m_paintedTimes.clear();
}

void CommunityMessageList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag keeps holds and releases paired even if show or hide events repeat.
    if (!m_holdingTicker) CommunityTimeTicker::shared().hold();
    m_holdingTicker = true;
}

void CommunityMessageList::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_holdingTicker) CommunityTimeTicker::shared().release();
    m_holdingTicker = false;
}

void CommunityMessageList::mousePressEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && row >= 0 && menuButtonRect(row).contains(event->position().toPoint())) {
        m_current = row;
        openMenu(row, mapToGlobal(menuButtonRect(row).bottomLeft()));
        return;
    }
    // Presses that do not hit a menu button go to the base class.
    QWidget::mousePressEvent(event);
}

void CommunityMessageList::mouseMoveEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    const int hovered = row >= 0 && menuButtonRect(row).contains(event->position().toPoint()) ? row : -1;
    // Only the previously hovered button and the newly hovered one are repainted, and only when
    // the hover changes.
    if (hovered != m_hoveredMenu) {
        if (m_hoveredMenu >= 0) update(menuButtonRect(m_hoveredMenu));
        m_hoveredMenu = hovered;
        if (hovered >= 0) update(menuButtonRect(hovered));
        setCursor(hovered >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QWidget::mouseMoveEvent(event);
}

void CommunityMessageList::leaveEvent(QEvent* event) {
    // Clears the hover highlight when the pointer leaves the widget.
    if (m_hoveredMenu >= 0) update(menuButtonRect(m_hoveredMenu));
    m_hoveredMenu = -1;
    QWidget::leaveEvent(event);
}

void CommunityMessageList::contextMenuEvent(QContextMenuEvent* event) {
    // A mouse request uses the row under the pointer; a keyboard request uses the current row and
    // opens below its button.
    const int row = event->reason() == QContextMenuEvent::Mouse ? rowAt(event->pos()) : m_current;
    if (row < 0) return;
    setCurrentRow(row);
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                  : mapToGlobal(menuButtonRect(row).bottomLeft());
    openMenu(row, at);
}

void CommunityMessageList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // Up at row 0 and Down at the last row stay put; with no current row, either key goes to row
    // 0. An empty list gives -1, which `setCurrentRow` ignores.
    case Qt::Key_Up: setCurrentRow(std::max(0, m_current - 1)); return;
    case Qt::Key_Down: setCurrentRow(std::min(count() - 1, m_current + 1)); return;
    case Qt::Key_Home: setCurrentRow(0); return;
    case Qt::Key_End: setCurrentRow(count() - 1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Menu:
        if (m_current >= 0) openMenu(m_current, mapToGlobal(menuButtonRect(m_current).bottomLeft()));
        return;
    default: QWidget::keyPressEvent(event);
    }
}

void CommunityMessageList::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Gaining focus with no current row picks the first row.
    if (m_current < 0 && count() > 0) m_current = 0;
    if (m_current >= 0) {
        ensureRowVisible(m_current);
        update(rowRect(m_current));
    }
}

void CommunityMessageList::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // Repaints the current row so its focus ring disappears.
    if (m_current >= 0) update(rowRect(m_current));
}

void CommunityMessageList::setCurrentRow(int row) {
    // Out-of-range rows and the row already current are ignored.
    if (row < 0 || row >= count() || row == m_current) return;
    if (m_current >= 0) update(rowRect(m_current));
    m_current = row;
    update(rowRect(row));
    ensureRowVisible(row);
}

void CommunityMessageList::ensureRowVisible(int row) {
    // The page scrolls as a whole: bring the row into the enclosing view.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* scroll = qobject_cast<QScrollArea*>(w);
        if (!scroll || !scroll->widget() || !scroll->widget()->isAncestorOf(this)) continue;
        const QRect box = rowRect(row);
        const QPoint centre = mapTo(scroll->widget(), box.center());
        // Centres on the row, with a vertical margin of half its height plus the spacing, so the
        // whole row and a gap come into view.
        scroll->ensureVisible(centre.x(), centre.y(), 0, box.height() / 2 + kRowSpacing);
        return;
    }
}

QMenu* CommunityMessageList::menuForRow(int row) {
    if (row < 0 || row >= count()) return nullptr;
    // Only a menu that is not showing is deleted here; an open one deletes itself after it hides.
    if (m_menu && !m_menu->isVisible()) delete m_menu;
    auto* menu = new QMenu(this);
    menu->setObjectName("rowMenu");
    // The message is copied, and the lambdas hold that copy, so they do not depend on `m_messages`
    // after `setMessages` replaces it.
    const CommunityMessage message = m_messages[row];
    QMenu* reports = menu->addMenu(QStringLiteral("举报 / Report"));
    for (CommunityReportReason reason : allCommunityReportReasons) {
        QAction* action = reports->addAction(reasonLabel(reason));
        connect(action, &QAction::triggered, this, [this, message, reason] { emit reportRequested(message, reason); });
    }
    QAction* block = menu->addAction(QStringLiteral("屏蔽此用户 / Block user"));
    block->setObjectName("blockUser");
    const QString authorKey = message.authorKey;
    connect(block, &QAction::triggered, this, [this, authorKey] { emit blockRequested(authorKey); });
    m_menu = menu;
    return menu;
}

void CommunityMessageList::openMenu(int row, const QPoint& globalPosition) {
    QMenu* menu = menuForRow(row);
    if (!menu) return;
    // The menu deletes itself once closed, and `m_menu`, a `QPointer`, then reads null.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(globalPosition);
}
