#include "dashboard/dashboard_view.h"

#include "cleanup/ui/disk_cleanup_view.h"
#include "community/page/community_view.h"
#include "dashboard/cockpit_page.h"
#include "dashboard/cockpit_painting.h"
#include "dashboard/model/cockpit_theme.h"
#include "dashboard/title_bar_controls.h"
#include "games/hub/ui/dunmere_card_collection_view.h"
#include "games/hub/ui/spider_game_view.h"
#include "games/poker/ui/poker_game_view.h"
#include "games/poker/ui/poker_page_controller.h"
#include "games/shuihu/ui/shuihu_card_game_view.h"
#include "monitoring/app_state.h"
#include "platform/ui/symbols.h"
#include "platform/ui/system_colors.h"
#include "platform/ui/text_styles.h"
#include "platform/user_defaults.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QColor rgb(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// Red in the sport theme, the desktop's accent otherwise.
QColor highlight(bool sport) {
    return sport ? DashboardPalette::red() : systemColor(SystemColor::accent, Appearance::light);
}

QColor hairline(bool sport) {
    return sport ? rgb(1, 1, 1, 0.12) : rgb(0, 0, 0, 0.12);
}

// The rounded band behind the tabs and the pills.
class HeaderBand final : public QWidget {
public:
    HeaderBand(bool sport, QWidget* parent) : QWidget(parent), m_sport(sport) { setObjectName("dashboardHeader"); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 10, 10);
        p.fillPath(shape, m_sport ? rgb(0.02, 0.022, 0.026) : rgb(0.945, 0.952, 0.965));
        QLinearGradient sheen(box.topLeft(), box.bottomRight());
        sheen.setColorAt(0, rgb(1, 1, 1, 0.06));
        sheen.setColorAt(0.5, Qt::transparent);
        QColor tint = highlight(m_sport);
        tint.setAlphaF(0.08f);
        sheen.setColorAt(1, tint);
        p.fillPath(shape, sheen);
        p.setPen(QPen(hairline(m_sport), 1));
        p.drawPath(shape);
    }

private:
    bool m_sport;
};

// The rounded track that holds the tab buttons.
class TabStrip final : public QWidget {
public:
    TabStrip(bool sport, QWidget* parent) : QWidget(parent), m_sport(sport) { setObjectName("dashboardTabs"); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = m_sport ? rgb(0.125, 0.128, 0.138) : rgb(1, 1, 1, 0.96);
        fill.setAlphaF(fill.alphaF() * 0.76f);
        p.setBrush(fill);
        p.setPen(QPen(hairline(m_sport), 1));
        p.drawRoundedRect(box, 8, 8);
    }

private:
    bool m_sport;
};

class TabButton final : public QAbstractButton {
public:
    TabButton(DashboardPage page, bool selected, bool sport, QWidget* parent)
        : QAbstractButton(parent), m_selected(selected), m_sport(sport) {
        const DashboardPageInfo info = dashboardPageInfo(page);
        setText(info.title);
        m_symbol = info.symbol;
        setFont(textStyleFont(TextStyle::caption, QFont::DemiBold));
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(info.title);
        setProperty("selected", selected);
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {10 + kIcon + 5 + metrics.horizontalAdvance(text()) + 10, 6 + std::max(kIcon, metrics.height()) + 6};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_selected) {
            QColor fill = highlight(m_sport);
            fill.setAlphaF(0.2f);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(rect()), 6, 6);
        }
        const QColor fg = m_sport ? rgb(1, 1, 1, m_selected ? 0.92 : 0.58)
                                  : (m_selected ? rgb(0.105, 0.115, 0.13) : rgb(0.39, 0.42, 0.46));
        const QRect icon(10, (height() - kIcon) / 2, kIcon, kIcon);
        paintSymbol(p, icon, m_symbol, fg);
        p.setPen(fg);
        p.setFont(font());
        p.drawText(QRect(icon.right() + 6, 0, width() - icon.right() - 6 - 10, height()),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    }

private:
    static constexpr int kIcon = 13;
    QString m_symbol;
    bool m_selected;
    bool m_sport;
};

QPalette colourScheme(bool dark) {
    QPalette palette = QWidget().palette();
    if (!dark) return palette;
    const QColor window = rgb(0.045, 0.047, 0.052);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, rgb(1, 1, 1, 0.92));
    palette.setColor(QPalette::Base, rgb(0.09, 0.092, 0.1));
    palette.setColor(QPalette::AlternateBase, rgb(0.12, 0.122, 0.13));
    palette.setColor(QPalette::Text, rgb(1, 1, 1, 0.92));
    palette.setColor(QPalette::Button, rgb(0.16, 0.164, 0.176));
    palette.setColor(QPalette::ButtonText, rgb(1, 1, 1, 0.92));
    palette.setColor(QPalette::PlaceholderText, rgb(1, 1, 1, 0.45));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, Qt::white);
    return palette;
}

} // namespace

QLinearGradient dashboardBackground(bool sportTheme, const QRectF& rect) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    if (sportTheme) {
        gradient.setColorAt(0, rgb(0.045, 0.047, 0.052));
        gradient.setColorAt(1, rgb(0.01, 0.011, 0.014));
    } else {
        gradient.setColorAt(0, rgb(0.965, 0.97, 0.978));
        gradient.setColorAt(1, rgb(0.9, 0.915, 0.935));
    }
    return gradient;
}

DashboardView::DashboardView(AppState& state, UserDefaults& defaults, QWidget* parent)
    : QWidget(parent), m_state(state), m_defaults(defaults), m_feedback(new DiskHealthCheckFeedbackState(this)) {
    setObjectName("dashboardView");
    setMinimumSize(1040, 620);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_sportTheme = ::sportThemeEnabled(m_defaults);
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == DashboardTitlebarControls::kSportThemeKey) themeSettingChanged();
    });
    applyColourScheme();
    rebuild();
}

QAbstractButton* DashboardView::tabButton(DashboardPage page) const {
    const int index = int(page);
    return index < m_tabs.size() ? m_tabs[index].data() : nullptr;
}

void DashboardView::selectPage(DashboardPage page) {
    if (page == m_selectedPage) return;
    m_selectedPage = page;
    rebuild();
    emit selectedPageChanged(page);
}

void DashboardView::themeSettingChanged() {
    const bool sport = ::sportThemeEnabled(m_defaults);
    if (sport == m_sportTheme) return;
    m_sportTheme = sport;
    applyColourScheme();
    rebuild();
    update();
}

void DashboardView::applyColourScheme() {
    setPalette(colourScheme(m_sportTheme));
    // The cockpit's components read the theme from here.
    setCockpitTheme(this, CockpitTheme{m_sportTheme});
}

void DashboardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), dashboardBackground(m_sportTheme, rect()));
}

void DashboardView::rebuild() {
    // The old build may be running the click that led here, so it goes on
    // the next turn of the event loop.
    if (m_content) {
        m_content->hide();
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_tabs.clear();

    const DashboardPageInfo info = dashboardPageInfo(m_selectedPage);
    auto* content = new QWidget(this);
    content->setObjectName("dashboardContent");
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);

    auto* column = new QWidget;
    column->setObjectName("dashboardColumn");
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(18, 18, 18, 18);
    columnLayout->setSpacing(m_selectedPage == DashboardPage::cockpit ? 16 : 8);
    m_header = makeHeader(column);
    columnLayout->addWidget(m_header);
    m_page = makePageContent(m_selectedPage, column);
    m_page->setObjectName(m_page->objectName().isEmpty() ? QStringLiteral("dashboardPage") : m_page->objectName());

    if (info.scrolls) {
        // The page takes its own height; the whole column scrolls.
        columnLayout->addWidget(m_page);
        columnLayout->addStretch(1);
        auto* scroll = new QScrollArea(content);
        scroll->setObjectName("dashboardScroll");
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(column);
        // The scroll area fills its widget by default; the gradient shows through.
        column->setAutoFillBackground(false);
        contentLayout->addWidget(scroll);
    } else {
        columnLayout->addWidget(m_page, 1);
        column->setParent(content);
        contentLayout->addWidget(column);
    }
    m_content = content;
    static_cast<QVBoxLayout*>(layout())->addWidget(content);
    content->show();
}

QWidget* DashboardView::makeHeader(QWidget* parent) {
    const bool cockpit = m_selectedPage == DashboardPage::cockpit;
    auto* band = new HeaderBand(m_sportTheme, parent);
    auto* stack = new QVBoxLayout(band);
    stack->setContentsMargins(10, 8, 10, cockpit ? 12 : 8);
    stack->setSpacing(8);

    auto* strip = new TabStrip(m_sportTheme, band);
    auto* tabs = new QHBoxLayout(strip);
    tabs->setContentsMargins(2, 2, 2, 2);
    tabs->setSpacing(2);
    for (DashboardPage page : kAllDashboardPages) {
        auto* tab = new TabButton(page, page == m_selectedPage, m_sportTheme, strip);
        connect(tab, &QAbstractButton::clicked, this, [this, page] { selectPage(page); });
        tabs->addWidget(tab);
        m_tabs.append(tab);
    }
    tabs->addStretch(1);
    auto* scroller = new QScrollArea(band);
    scroller->setObjectName("dashboardTabScroller");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->viewport()->setAutoFillBackground(false);
    scroller->setWidget(strip);
    strip->setAutoFillBackground(false);
    scroller->setFixedHeight(strip->sizeHint().height());
    stack->addWidget(scroller);

    m_pillGrid = nullptr;
    if (cockpit) {
        auto* grid = new QWidget(band);
        grid->setObjectName("summaryPillGrid");
        auto* gridLayout = new QGridLayout(grid);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        gridLayout->setHorizontalSpacing(10);
        gridLayout->setVerticalSpacing(10);
        constexpr int kColumns = 7;
        for (int c = 0; c < kColumns; ++c) {
            gridLayout->setColumnMinimumWidth(c, 118);
            gridLayout->setColumnStretch(c, 1);
        }
        const QList<QWidget*> pills = cockpitSummaryPills(m_state, grid);
        for (int i = 0; i < pills.size(); ++i) gridLayout->addWidget(pills[i], i / kColumns, i % kColumns);
        m_pillGrid = grid;
        stack->addWidget(grid);
    }
    return band;
}

QWidget* DashboardView::makePageContent(DashboardPage page, QWidget* parent) {
    const auto openCommunity = [self = QPointer<DashboardView>(this)] {
        if (self) self->openCommunityPage();
    };
    switch (page) {
    case DashboardPage::cockpit: return new CockpitPage(m_state, *m_feedback, parent);
    case DashboardPage::diskCleanup: return new DiskCleanupView(m_state, m_defaults, parent);
    case DashboardPage::community: return new CommunityView(parent);
    case DashboardPage::poker:
        // The table outlives the page, so a rebuild continues the hand.
        return new PokerGameView(PokerPageController::of(m_state, m_defaults), openCommunity, 386, 464, parent);
    case DashboardPage::spider: return new SpiderGameView(openCommunity, parent);
    case DashboardPage::shuihuCards: return new ShuihuCardGameView(openCommunity, parent);
    case DashboardPage::animeCards: return new DunmereCardCollectionView(CardCollectionKind::anime, openCommunity, parent);
    case DashboardPage::dramaCards: return new DunmereCardCollectionView(CardCollectionKind::drama, openCommunity, parent);
    }
    return new QWidget(parent);
}
