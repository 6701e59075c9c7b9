/*
 * Builds the hero card page as one fixed-height column: a header band on top, two bordered panels
 * side by side, and a centred note below. A single ShuihuPageState is created in the member
 * initializer, owned by the view, and passed by reference to the header and both columns, so it
 * exists before any of them is built. Each show event calls appear() on that state before the base
 * handler runs. The view paints its own rounded parchment gradient and border. It also forces a
 * light palette with black text, which its children inherit.
 */
#include "games/shuihu/ui/shuihu_card_game_view.h"

#include "community/service/community_account_store.h"
#include "games/shuihu/shuihu_card_palette.h"
#include "games/shuihu/shuihu_page_state.h"
#include "games/shuihu/ui/shuihu_collection_grid.h"
#include "games/shuihu/ui/shuihu_draw_stage.h"
#include "games/shuihu/ui/shuihu_page_header.h"
#include "games/shuihu/ui/shuihu_panel.h"
#include "games/shuihu/ui/shuihu_style.h"
#include "platform/colors/theme_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

using namespace ShuihuStyle;
using namespace Qt::StringLiterals;

namespace {

// The header's band: a light ground with the divider below it.
class HeaderBand final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The page's rounded corners show above the band.
        QPainterPath ground = roundedRect(QRectF(0.5, 0.5, width() - 1, height() + 8), 8);
        // The ground reaches 8 px below the widget, so only its top corners come out rounded.
        // Clipping it to all but the last row leaves that row free for the divider drawn next.
        QPainterPath visible;
        visible.addRect(QRectF(0, 0, width(), height() - 1));
        p.fillPath(ground.intersected(visible), white(0.52));
        p.fillRect(QRectF(0, height() - 1, width(), 1), black(0.16));
    }
};

// Wraps `content` in a ShuihuPanel with equal padding on every side. Adding `content` to the
// layout reparents it into the panel, so the parent's widget tree owns both.
QWidget* panelAround(QWidget* content, int padding, QWidget* parent) {
    auto* panel = new ShuihuPanel(white(0.56), black(0.16), 6, parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(content);
    return panel;
}

} // namespace

// Delegates to the main constructor with the application-wide store from
// CommunityAccountStore::shared().
ShuihuCardGameView::ShuihuCardGameView(std::function<void()> onOpenCommunity, QWidget* parent)
    : ShuihuCardGameView(CommunityAccountStore::shared(), std::move(onOpenCommunity), parent) {}

ShuihuCardGameView::ShuihuCardGameView(CommunityAccountStore& account, std::function<void()> onOpenCommunity,
                                       QWidget* parent)
    : QWidget(parent), m_state(new ShuihuPageState(account, this)) {
    setObjectName(u"shuihuCardGameView"_s);
    // The page is pageHeight (736) tall and both panels are contentHeight (586), which leaves 150
    // px for the header band, the columns' 14 px margins above and below, the note and the
    // trailing stretch.
    setFixedHeight(pageHeight);
    // The page is drawn light whatever the desktop's scheme or the window's
    // theme: grounds from the normal theme, so the sport theme's dark window
    // never shows through a scroll area.
    QPalette light = themePalette(Theme::normal);
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::ButtonText, Qt::black);
    setPalette(light);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* band = new HeaderBand(this);
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 1);
    m_header = new ShuihuPageHeader(*m_state, band);
    bandLayout->addWidget(m_header);
    page->addWidget(band);

    // Both columns are created without a parent; panelAround's layout reparents each into its
    // panel.
    m_stageColumn = new ShuihuStageColumn(*m_state, std::move(onOpenCommunity));
    m_collectionColumn = new ShuihuCollectionColumn(*m_state);
    QWidget* stagePanel = panelAround(m_stageColumn, 10, this);
    // The stage panel is fixed at 350 × 586. The collection panel only has a fixed height, and its
    // stretch factor of 1 lets it take the remaining width.
    stagePanel->setFixedSize(350, contentHeight);
    QWidget* collectionPanel = panelAround(m_collectionColumn, 14, this);
    collectionPanel->setFixedHeight(contentHeight);
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(14, 14, 14, 14);
    columns->setSpacing(14);
    columns->addWidget(stagePanel, 0, Qt::AlignTop);
    columns->addWidget(collectionPanel, 1, Qt::AlignTop);
    page->addLayout(columns);

    auto* note = new QLabel(
        u"积分仅供娱乐且不可兑换现金。108 张卡出现概率相同；属性为依据小说事迹的相对评分，并非官方数值。 / Points have no cash value. All 108 cards have equal odds; ratings are editorial estimates based on the novel."_s,
        this);
    note->setObjectName(u"shuihuNote"_s);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    note->setFont(shuihuFont(10));
    // Greys lighter than black at 0.68 fall below body-text contrast on the page's parchment.
    note->setStyleSheet(u"color: %1;"_s.arg(cssColor(black(0.68))));
    note->setContentsMargins(16, 0, 16, 10);
    page->addWidget(note);
    // The stretch absorbs any height left after the band, the columns and the note, so they stay
    // packed at the top.
    page->addStretch(1);
}

ShuihuCardGameView::~ShuihuCardGameView() = default;

void ShuihuCardGameView::showEvent(QShowEvent* event) {
    // appear() runs on every show event, not only the first, and before QWidget's own handling.
    m_state->appear();
    QWidget::showEvent(event);
}

void ShuihuCardGameView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The path is inset half a pixel so the 1 px border stroked on it falls on whole pixels. The
    // gradient runs diagonally from the lighter parchment at the top left to the darker tone at
    // the bottom right.
    const QPainterPath page = roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, shuihuColor(0.94, 0.89, 0.72));
    gradient.setColorAt(1, shuihuColor(0.84, 0.77, 0.58));
    p.fillPath(page, gradient);
    p.setPen(QPen(black(0.25), 1));
    p.drawPath(page);
}
