/*
 * Builds the side panel: a scrolling hand log, a collapsible list of hand ranks and an optional
 * tip, refreshed on every change of the game. PokerLogView lays its rows out from the game's log
 * for a given width, and the panel sets its minimum height from that so the scroll area can scroll
 * it. When the entry count changes, the panel animates the scroll bar to the newest row once the
 * new range is known. RanksSwitch reads the panel's animated chevron angle on each paint, and
 * setShowRanks shows the list and turns the chevron.
 */
#include "games/poker/ui/poker_side_panel.h"

#include "games/poker/poker_evaluator.h"
#include "games/poker/poker_game.h"
#include "games/poker/ui/poker_animated_value.h"
#include "games/poker/ui/poker_icon_label.h"
#include "games/poker/ui/poker_style.h"
#include "platform/ui/symbol_view.h"
#include "platform/ui/symbols.h"
#include "platform/ui/text_block.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace PokerStyle;

namespace {

constexpr double kRowSpacing = 6;
constexpr double kRowPadV = 7;
constexpr double kRowPadH = 8;
constexpr int kDetailFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QFont titleFont() { return PokerStyle::font(10, QFont::Bold); }
QFont detailFont() { return PokerStyle::font(10); }

QWidget* divider(QWidget* parent) {
    return new HairlineDivider(white(0.1), Qt::Horizontal, parent);
}

// "牌型 / Hand Ranks" with the chevron that turns down while the list is open.
class RanksSwitch final : public QAbstractButton {
public:
    RanksSwitch(const PokerSidePanel& panel, QWidget* parent) : QAbstractButton(parent), m_panel(panel) {
        setText(QStringLiteral("牌型 / Hand Ranks"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    // Height is the label font plus 2; the width only suggests a size for the layout.
    QSize sizeHint() const override { return {200, int(std::ceil(QFontMetricsF(labelFont()).height())) + 2}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QFontMetricsF metrics(labelFont());
        const double side = std::round(metrics.height() * 0.9);
        const double mid = height() / 2.0;
        paintSymbol(p, QRectF(0, mid - side / 2, side, side), QStringLiteral("info.circle"), Qt::white);
        p.setFont(labelFont());
        p.setPen(Qt::white);
        // The text box leaves a symbol's width plus gap on both sides, so long text never runs
        // under the chevron.
        p.drawText(QRectF(side + 5, 0, width() - 2 * side - 10, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        // The chevron turns about its own centre at the right edge, from 0 when closed to 90 when
        // open.
        p.translate(width() - side / 2, mid);
        p.rotate(m_panel.chevronAngle());
        paintSymbol(p, QRectF(-side / 2, -side / 2, side, side), QStringLiteral("chevron.right"), Qt::white);
    }

private:
    static QFont labelFont() { return PokerStyle::font(11, QFont::DemiBold); }
    const PokerSidePanel& m_panel;
};

// The nine hand categories, strongest first, numbered by category plus one.
class RanksList final : public QWidget {
public:
    // Nine 15-high rows with 4 between them: 9 * 15 + 8 * 4 = 167, so row i starts at i * 19.
    explicit RanksList(QWidget* parent) : QWidget(parent) { setFixedHeight(9 * 15 + 8 * 4); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const auto& names = handTypeNames();
        for (int i = 0; i < 9; ++i) {
            // Row 0 shows category 8 with badge 9, down to category 0 with badge 1 in the last
            // row; names is read by category, so it needs all nine entries.
            const int category = 8 - i;
            const QRectF badge(0, i * 19, 15, 15);
            p.setPen(Qt::NoPen);
            p.setBrush(tableGold());
            p.drawEllipse(badge);
            p.setPen(Qt::black);
            p.setFont(PokerStyle::font(8, QFont::Bold));
            p.drawText(badge, Qt::AlignCenter, QString::number(category + 1));
            p.setPen(white(0.72));
            p.setFont(PokerStyle::font(9));
            p.drawText(QRectF(22, i * 19, width() - 22, 15), Qt::AlignLeft | Qt::AlignVCenter,
                       names[size_t(category)]);
        }
    }
};

} // namespace

PokerSidePanel::PokerSidePanel(PokerGame& game, QWidget* parent) : QWidget(parent), m_game(game) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    column->addWidget(pokerIconLabel(QStringLiteral("list.bullet.rectangle"), QStringLiteral("牌局记录 / Hand Log"),
                                 PokerStyle::font(13, QFont::Bold), Qt::white, 2, this));

    m_log = new PokerLogView(game, this);
    m_logArea = new QScrollArea(this);
    m_logArea->setWidget(m_log);
    m_logArea->setWidgetResizable(true);
    m_logArea->setFrameShape(QFrame::NoFrame);
    m_logArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_logArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_logArea->viewport()->setAutoFillBackground(false);
    // Thin indicators that suit the dark panel.
    m_logArea->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 7px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 70); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    m_log->setAutoFillBackground(false);
    column->addWidget(m_logArea, 1);
    // A change in the scroll range is the moment new rows can be reached; slideTo acts only if a
    // scroll is pending.
    connect(m_logArea->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int, int maximum) { slideTo(maximum); });

    column->addWidget(divider(this));

    m_chevron = new PokerAnimatedValue(this, 0, 180, QEasingCurve::InOutQuad);
    m_ranksSwitch = new RanksSwitch(*this, this);
    // The chevron animates over 180 ms between 0 and the angle setShowRanks sets.
    connect(m_ranksSwitch, &QAbstractButton::clicked, this, [this] { setShowRanks(!m_showRanks); });
    column->addWidget(m_ranksSwitch);
    m_ranks = new RanksList(this);
    m_ranks->hide();
    column->addWidget(m_ranks);

    m_tipDivider = divider(this);
    column->addWidget(m_tipDivider);
    m_tip = pokerIconLabel(QStringLiteral("lightbulb.fill"), QString(), PokerStyle::font(9), white(0.55), 6, this);
    column->addWidget(m_tip);

    connect(&m_game, &PokerGame::changed, this, &PokerSidePanel::refresh);
    refresh();
}

double PokerSidePanel::chevronAngle() const {
    return m_chevron->value();
}

void PokerSidePanel::setShowRanks(bool show) {
    // Repeating the current choice does nothing, so the chevron is not retargeted.
    if (show == m_showRanks) return;
    m_showRanks = show;
    m_ranks->setVisible(show);
    m_chevron->setTarget(show ? 90 : 0);
    m_ranksSwitch->update();
}

void PokerSidePanel::refresh() {
    const QString tip = m_game.tipText();
    m_tip->setText(tip);
    // The tip and its divider appear and disappear together.
    m_tip->setVisible(!tip.isEmpty());
    m_tipDivider->setVisible(!tip.isEmpty());

    fitLog();
    m_log->update();
    const size_t entries = m_game.logs().size();
    // Only a change in the number of entries scrolls, so repaints for other changes leave the
    // reader's position alone; emptying the log resets the count without scrolling.
    if (entries != m_shownEntries) {
        m_shownEntries = entries;
        if (entries > 0) scrollToNewest();
    }
}

void PokerSidePanel::fitLog() {
    // The scroll area sizes its widget by hints that know no width.
    m_log->setMinimumHeight(m_log->heightForWidth(m_logArea->viewport()->width()));
}

// A new panel width changes how the rows wrap, so the log's height is recomputed.
void PokerSidePanel::resizeEvent(QResizeEvent*) {
    fitLog();
}

void PokerSidePanel::scrollToNewest() {
    // The new rows reach the scroll bar's range once the scroll area has
    // laid its widget out again; the slide starts then.
    m_scrollPending = true;
    // The zero-delay timer covers the case where the range does not change; whichever of it and
    // rangeChanged comes first clears the flag, so each new entry starts one slide.
    QTimer::singleShot(0, this, [this] { slideTo(m_logArea->verticalScrollBar()->maximum()); });
}

void PokerSidePanel::slideTo(int maximum) {
    if (!m_scrollPending) return;
    m_scrollPending = false;
    QScrollBar* bar = m_logArea->verticalScrollBar();
    // The animation is parented to the scroll bar and deletes itself when stopped, moving the
    // value to the maximum over 250 ms.
    auto* slide = new QPropertyAnimation(bar, "value", bar);
    slide->setDuration(250);
    slide->setEasingCurve(QEasingCurve::InOutQuad);
    slide->setEndValue(maximum);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void PokerSidePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), black(0.24));
    // A 1-wide line at the left edge separates the panel from the table.
    p.fillRect(QRect(0, 0, 1, height()), white(0.08));
}

PokerLogView::PokerLogView(PokerGame& game, QWidget* parent) : QWidget(parent), m_game(game) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets the log's height follow how its text wraps at the offered width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool PokerLogView::showsPlaceholder() const {
    return m_game.logs().empty();
}

QList<QRectF> PokerLogView::layoutRows(double width) const {
    QList<QRectF> rows;
    const QFontMetricsF title(titleFont()), detail(detailFont());
    // Text width is kept at least 1 so a zero or narrow width still yields a layout.
    const double textWidth = std::max(1.0, width - 2 * kRowPadH);
    double y = 0;
    for (const PokerLogEntry& entry : m_game.logs()) {
        // A very tall box lets boundingRect wrap the text without clipping it.
        const QRectF box(0, 0, textWidth, 100000);
        // A row is 7 of padding top and bottom, the title, and 2 plus the detail if any: a 14-high
        // title and 28-high detail give 14 + 14 + 2 + 28 = 58.
        double height = 2 * kRowPadV + title.boundingRect(box, kDetailFlags, entry.title).height();
        if (!entry.detail.isEmpty()) height += 2 + detail.boundingRect(box, kDetailFlags, entry.detail).height();
        rows.append(QRectF(0, y, width, std::ceil(height)));
        y += std::ceil(height) + kRowSpacing;
    }
    return rows;
}

QList<QRectF> PokerLogView::rowFrames() const {
    return layoutRows(width());
}

int PokerLogView::heightForWidth(int width) const {
    // The empty log reserves 120 for the placeholder icon and caption; otherwise the height is the
    // last row's bottom, with no spacing after it.
    if (showsPlaceholder()) return 120;
    const QList<QRectF> rows = layoutRows(width);
    return int(std::ceil(rows.last().bottom()));
}

QSize PokerLogView::sizeHint() const {
    return QSize(200, heightForWidth(200));
}

void PokerLogView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // m_lastPaintedRows counts the rows drawn in this paint, skipping those outside the damaged
    // area.
    m_lastPaintedRows = 0;
    if (showsPlaceholder()) {
        const QRectF icon(width() / 2.0 - 12, 42, 24, 24);
        paintSymbol(p, icon, QStringLiteral("rectangle.stack"), white(0.5));
        p.setFont(PokerStyle::font(11));
        p.setPen(white(0.5));
        p.drawText(QRectF(0, icon.bottom() + 7, width(), 20), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("等待发牌 / Ready"));
        return;
    }
    const QFontMetricsF title(titleFont());
    const QList<QRectF> rows = layoutRows(width());
    const auto& logs = m_game.logs();
    for (int i = 0; i < rows.size(); ++i) {
        const QRectF row = rows[i];
        if (!row.intersects(event->rect())) continue;
        ++m_lastPaintedRows;
        p.fillPath(roundedRect(row, 6), white(0.045));
        const QRectF text = row.adjusted(kRowPadH, kRowPadV, -kRowPadH, -kRowPadV);
        const PokerLogEntry& entry = logs[size_t(i)];
        p.setFont(titleFont());
        p.setPen(tableGold());
        const QRectF titleBox = title.boundingRect(text, kDetailFlags, entry.title);
        p.drawText(text, kDetailFlags, entry.title);
        if (!entry.detail.isEmpty()) {
            p.setFont(detailFont());
            p.setPen(white(0.68));
            // The detail starts 2 below the wrapped title, matching the height layoutRows gave the
            // row.
            p.drawText(text.adjusted(0, titleBox.height() + 2, 0, 0), kDetailFlags, entry.detail);
        }
    }
}
