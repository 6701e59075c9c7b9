/*
 * Builds the page header: three metric tiles separated by thin rules, a progress block that
 * stretches, and a refresh button. All of them are filled from the account store each time the
 * page state changes. The progress block paints by hand: a label row, a 7-high capsule track and a
 * reward line, centred together vertically. trackRect is the single measure that paint and
 * fillWidth both use. The refresh button asks the state to refresh, and stays disabled while
 * signed out or while a sync runs.
 */
#include "games/shuihu/ui/shuihu_page_header.h"

#include "community/service/community_account_store.h"
#include "games/shuihu/shuihu_card_palette.h"
#include "games/shuihu/shuihu_page_state.h"
#include "games/shuihu/ui/shuihu_style.h"
#include "platform/ui/fitted_text.h"
#include "platform/ui/symbol_view.h"
#include "platform/ui/symbols.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using namespace ShuihuStyle;
using namespace Qt::StringLiterals;

namespace {

// The inset of the track and its text from the block's left and right.
constexpr double kProgressPadding = 16;

ScoreTileLook metricLook() {
    ScoreTileLook look;
    look.padding = 14;
    look.iconFrame = 22;
    look.iconSide = 15 * 1.05;
    look.spacing = 9;
    look.titleFont = shuihuFont(10, QFont::DemiBold);
    look.valueFont = shuihuFont(15, QFont::Bold, Design::rounded);
    look.titleColor = black(0.68);
    look.valueColor = black(0.86);
    look.expanding = false;
    // Gives each tile a minimum width of 145 and stops it from stretching. Only the progress block
    // takes extra width.
    look.minimumWidth = 145;
    return look;
}

QFont progressLabelFont() { return shuihuFont(11, QFont::DemiBold); }
QFont progressPercentFont() { return shuihuFont(12, QFont::Bold, Design::rounded); }
QFont rewardFont() { return shuihuFont(10, QFont::Medium); }

QColor progressRed() { return shuihuColor(0.68, 0.08, 0.08); }

// A rule between header tiles: 1 wide and 42 high.
QWidget* divider(QWidget* parent) {
    // The rule is 42 high.
    return new HairlineDivider(black(0.14), Qt::Vertical, 42, parent);
}

} // namespace

ShuihuScoreMetric::ShuihuScoreMetric(QString icon, QString title, QColor tint, QWidget* parent)
    : ScoreTile(metricLook(), std::move(icon), std::move(title), QString(), tint, parent) {}

ShuihuSetProgress::ShuihuSetProgress(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void ShuihuSetProgress::setStatus(const std::optional<ShuihuCollectionStatus>& status) {
    m_status = status;
    update();
}

QString ShuihuSetProgress::percentText() const {
    // setProgressPercent's whole number is printed with "%" appended.
    return QString::asprintf("%lld", static_cast<long long>(setProgressPercent(m_status))) + u"%"_s;
}

QString ShuihuSetProgress::rewardLine() const {
    return rewardLineText(m_status);
}

QRectF ShuihuSetProgress::trackRect() const {
    const double label = QFontMetricsF(progressLabelFont()).height();
    const double reward = QFontMetricsF(rewardFont()).height();
    // The stack is the label, a 7 gap, the 7-high track, a 7 gap, and the reward line.
    const double total = label + 7 + 7 + 7 + reward;
    // Centres the stack and then steps past the label and its gap. For example, with height 66, a
    // 14-high label and a 13-high reward, total is 48 and the track's top is 9 + 14 + 7 = 30.
    const double top = (height() - total) / 2 + label + 7;
    // A block narrower than 32 gives a zero-width track rather than a negative one.
    return {kProgressPadding, top, std::max(0.0, width() - 2 * kProgressPadding), 7};
}

double ShuihuSetProgress::fillWidth() const {
    // The track's width is passed in, so the fill scales with the block's current width.
    return setProgressFillWidth(trackRect().width(), m_status);
}

QSize ShuihuSetProgress::sizeHint() const {
    return {260, 66};
}

QSize ShuihuSetProgress::minimumSizeHint() const {
    return {120, 66};
}

void ShuihuSetProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    const double labelHeight = QFontMetricsF(progressLabelFont()).height();
    // Walks back up from the track to the top of the label row, the same way trackRect came down.
    const double top = track.top() - 7 - labelHeight;

    // Label with its star on the left, the percentage on the right.
    const double percentWidth = QFontMetricsF(progressPercentFont()).horizontalAdvance(percentText()) + 1;
    constexpr double star = 11;
    paintSymbol(p, QRectF(track.left(), top + (labelHeight - star) / 2, star, star), u"star.circle.fill"_s,
                      black(0.68));
    // The label gets what remains after the star, a 5 gap, the percentage and an 8 gap. It is
    // clamped to zero in narrow blocks.
    drawFittedText(p, QRectF(track.left() + star + 5, top, std::max(0.0, track.width() - star - 5 - percentWidth - 8), labelHeight),
                   u"聚义进度 / Set Progress"_s, progressLabelFont(), black(0.68), 1.0, Qt::AlignLeft | Qt::AlignVCenter);
    drawFittedText(p, QRectF(track.right() - percentWidth, top, percentWidth, labelHeight), percentText(),
                   progressPercentFont(), progressRed(), 1.0, Qt::AlignRight | Qt::AlignVCenter);

    p.setPen(Qt::NoPen);
    p.setBrush(black(0.10));
    p.drawPath(capsule(track));
    // The gradient spans the whole track, so a partial fill shows only its left colours.
    QLinearGradient gradient(track.topLeft(), track.topRight());
    gradient.setColorAt(0, shuihuColor(0.12, 0.42, 0.36));
    gradient.setColorAt(0.5, shuihuColor(0.91, 0.58, 0.06));
    gradient.setColorAt(1, shuihuColor(0.72, 0.07, 0.07));
    p.setBrush(gradient);
    // The fill is drawn over the grey track, starting at the same left edge.
    p.drawPath(capsule(QRectF(track.left(), track.top(), fillWidth(), track.height())));

    const double rewardHeight = QFontMetricsF(rewardFont()).height();
    drawFittedText(p, QRectF(track.left(), track.bottom() + 7, track.width(), rewardHeight), rewardLine(), rewardFont(),
                   black(0.68), 1.0, Qt::AlignLeft | Qt::AlignVCenter);
}

ShuihuPageHeader::ShuihuPageHeader(ShuihuPageState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    m_points = new ShuihuScoreMetric(u"seal.fill"_s, u"账户积分 / Points"_s, shuihuColor(0.68, 0.08, 0.08), this);
    m_unique = new ShuihuScoreMetric(u"rectangle.stack.fill"_s, u"已集齐 / Unique"_s, shuihuColor(0.05, 0.35, 0.32), this);
    m_draws = new ShuihuScoreMetric(u"clock.fill"_s, u"今日抽卡 / Draws Today"_s, shuihuColor(0.10, 0.28, 0.58), this);
    m_progress = new ShuihuSetProgress(this);
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(u"shuihuRefreshButton"_s);
    m_refresh->setAutoRaise(true);
    m_refresh->setFixedSize(30, 30);
    m_refresh->setIconSize(QSize(17, 17));
    m_refresh->setToolTip(u"同步卡册 / Refresh collection"_s);
    m_refresh->setAccessibleName(u"同步卡册 / Refresh collection"_s);
    m_refresh->setStyleSheet(u"QToolButton { border: none; background: transparent; }"_s);
    connect(m_refresh, &QToolButton::clicked, &m_state, &ShuihuPageState::refresh);

    auto* row = new QHBoxLayout(this);
    // Only the right has a margin, which keeps the refresh button off the edge.
    row->setContentsMargins(0, 5, 12, 5);
    row->setSpacing(0);
    row->addWidget(m_points);
    row->addWidget(divider(this));
    row->addWidget(m_unique);
    row->addWidget(divider(this));
    row->addWidget(m_draws);
    row->addWidget(divider(this));
    // Only the progress block stretches. The tiles and rules keep their sizes.
    row->addWidget(m_progress, 1);
    row->addWidget(m_refresh);

    connect(&m_state, &ShuihuPageState::changed, this, &ShuihuPageHeader::refresh);
    refresh();
}

void ShuihuPageHeader::refresh() {
    const CommunityAccountStore& store = m_state.account();
    // The status is optional. The metric helpers and the progress block take it as it is, empty
    // included.
    const auto& status = store.shuihuStatus();
    m_points->setValue(pointsMetricValue(store.account()));
    m_unique->setValue(uniqueMetricValue(status));
    m_draws->setValue(drawsTodayMetricValue(status));
    m_progress->setStatus(status);

    const QString symbol = store.isShuihuSyncing() ? u"hourglass"_s : u"arrow.clockwise"_s;
    // The icon is rebuilt only when the sync state switches its symbol.
    if (symbol != m_refreshSymbol) {
        m_refreshSymbol = symbol;
        m_refresh->setIcon(symbolIcon(symbol, black(0.72)));
    }
    // The button is disabled while signed out, and while a sync is running so a second one cannot
    // start.
    m_refresh->setEnabled(store.isSignedIn() && !store.isShuihuSyncing());
}
