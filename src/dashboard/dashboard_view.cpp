/*
 * Builds the dashboard window body: a rounded header band holding a sideways-scrolling tab strip
 * (and, on the cockpit page, a grid of summary pills), above the selected page's content.
 * DashboardView keeps the selected page and the sport-theme flag. Selecting another page or
 * changing the theme throws away the whole content widget and builds header and page again, so tab
 * buttons and the header, page and pill-grid pointers last only until the next rebuild. The theme
 * flag comes from user defaults at construction and is read again whenever the sport-theme key
 * changes. It then goes into the palette and into the cockpit theme that cockpit widgets look up
 * through their ancestors.
 */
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
#include "platform/colors/theme_colors.h"
#include "platform/ui/text_styles.h"
#include "platform/user_defaults.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QVBoxLayout>

namespace {

QColor rgb(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// Turns the stored flag into the Theme that themeColor and themePalette are looked up with.
Theme themeOf(bool sport) { return sport ? Theme::sport : Theme::normal; }

// Red in the sport theme, the desktop's accent otherwise.
QColor highlight(bool sport) {
    return themeColor(sport ? ColorRole::paletteRed : ColorRole::accent, themeOf(sport));
}

QColor hairline(bool sport) { return themeColor(ColorRole::hairline, themeOf(sport)); }

// The rounded band behind the tabs and the pills.
class HeaderBand final : public QWidget {
public:
    HeaderBand(bool sport, QWidget* parent) : QWidget(parent), m_sport(sport) { setObjectName("dashboardHeader"); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Kept as an image: the pills on the band repaint it at every refresh.
        paintCached(p, QRectF(rect()), QStringLiteral("headerBand|%1").arg(m_sport), [this](QPainter& p, const QRectF& r) {
            // The half-pixel inset puts the 1-wide outline on whole pixels; fill, sheen and
            // outline all use this one shape.
            const QRectF box = r.adjusted(0.5, 0.5, -0.5, -0.5);
            QPainterPath shape;
            shape.addRoundedRect(box, 10, 10);
            p.fillPath(shape, themeColor(ColorRole::bandFill, themeOf(m_sport)));
            // Diagonal sheen: white at 6% in the top-left corner, clear at the middle, the
            // highlight colour at 8% in the bottom-right corner.
            QLinearGradient sheen(box.topLeft(), box.bottomRight());
            sheen.setColorAt(0, rgb(1, 1, 1, 0.06));
            sheen.setColorAt(0.5, Qt::transparent);
            QColor tint = highlight(m_sport);
            tint.setAlphaF(0.08f);
            sheen.setColorAt(1, tint);
            p.fillPath(shape, sheen);
            p.setPen(QPen(hairline(m_sport), 1));
            p.drawPath(shape);
        });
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
        p.setBrush(themeColor(ColorRole::tabStripFill, themeOf(m_sport)));
        p.setPen(QPen(hairline(m_sport), 1));
        p.drawRoundedRect(box, 8, 8);
    }

private:
    bool m_sport;
};

class TabButton final : public QAbstractButton {
public:
    // The selection is fixed at construction; choosing another page rebuilds the header with new
    // buttons, so nothing here toggles. The selection is also exposed as the "selected" dynamic
    // property.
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
        // Worked example: padding 10, icon 13, gap 5, text, padding 10 across; 6 + max(13, font
        // height) + 6 down. With 80 px of text and a 15 px font this gives 118 by 27.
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
        const QColor fg = themeColor(m_selected ? ColorRole::primaryText : ColorRole::secondaryText, themeOf(m_sport));
        const QRect icon(10, (height() - kIcon) / 2, kIcon, kIcon);
        paintSymbol(p, icon, m_symbol, fg);
        p.setPen(fg);
        p.setFont(font());
        // icon.right() is 10 + 13 - 1 = 22, so the text starts at 28, the same 10 + 13 + 5 that
        // sizeHint allows for, and ends 10 px before the right edge.
        p.drawText(QRect(icon.right() + 6, 0, width() - icon.right() - 6 - 10, height()),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    }

private:
    static constexpr int kIcon = 13;
    QString m_symbol;
    bool m_selected;
    bool m_sport;
};

// The scroll area of the tab strip. When the window is too narrow for all
// tabs, an arrow at each end where more tabs wait shows that they exist and
// moves to them; the mouse wheel scrolls the strip sideways too.
class TabScroller final : public QScrollArea {
public:
    // The arrows are children of the scroll area itself, not of the strip, so they stay put while
    // the strip scrolls beneath them. Any change to the bar's range or value places them again.
    TabScroller(bool sport, QWidget* parent) : QScrollArea(parent) {
        setObjectName("dashboardTabScroller");
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        setProperty("wheelScrolls", true);
        viewport()->setAutoFillBackground(false);
        m_back = new OverflowArrow(QStringLiteral("chevron.left"), sport, this);
        m_forward = new OverflowArrow(QStringLiteral("chevron.right"), sport, this);
        m_back->setObjectName("tabsBack");
        m_forward->setObjectName("tabsForward");
        connect(m_back, &QAbstractButton::clicked, this, [this] { step(-1); });
        connect(m_forward, &QAbstractButton::clicked, this, [this] { step(1); });
        connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &TabScroller::placeArrows);
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TabScroller::placeArrows);
    }

    // Scrolls so that `tab` is in view.
    void reveal(QWidget* tab) {
        // Runs on the next turn of the event loop, after the header just built has been laid out.
        // The guarded pointers make it do nothing if a rebuild deleted the scroller or the tab
        // first. The 26 px margin keeps the tab clear of an arrow.
        QTimer::singleShot(0, this, [self = QPointer<TabScroller>(this), tab = QPointer<QWidget>(tab)] {
            if (self && tab) self->ensureWidgetVisible(tab, kArrowWidth + 4, 0);
        });
    }

protected:
    void wheelEvent(QWheelEvent* event) override {
        const QPoint delta = event->angleDelta();
        // The larger axis wins, so an ordinary vertical wheel scrolls the strip sideways. One
        // notch of 120 moves it 60 px. With no delta, or nothing to scroll, the event is ignored
        // and passes to the parent.
        const int steps = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        if (steps == 0 || horizontalScrollBar()->maximum() == 0) {
            event->ignore();
            return;
        }
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - steps / 2);
        event->accept();
    }
    // The forward arrow is anchored to the right edge, so every resize has to place it again.
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        placeArrows();
    }

private:
    static constexpr int kArrowWidth = 22;

    class OverflowArrow final : public QAbstractButton {
    public:
        OverflowArrow(QString symbol, bool sport, QWidget* parent)
            : QAbstractButton(parent), m_symbol(std::move(symbol)), m_sport(sport) {
            setCursor(Qt::PointingHandCursor);
            setAccessibleName(m_symbol == QLatin1String("chevron.left") ? QStringLiteral("更早的页面 / Earlier pages")
                                                                        : QStringLiteral("更多页面 / More pages"));
            // Stays hidden until placeArrows finds room to scroll in its direction.
            hide();
        }

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const Theme theme = themeOf(m_sport);
            const QColor ground = themeColor(ColorRole::bandFill, theme);
            p.setPen(Qt::NoPen);
            p.setBrush(ground);
            // An opaque ground, so the arrow hides the tabs scrolled beneath it.
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
            const QRectF mark(QRectF(rect()).center() - QPointF(7, 7), QSizeF(14, 14));
            paintSymbol(p, mark, m_symbol, themeColor(ColorRole::primaryText, theme));
        }

    private:
        QString m_symbol;
        bool m_sport;
    };

    void step(int direction) {
        QScrollBar* bar = horizontalScrollBar();
        // Moves half the visible width; QScrollBar clamps the value to its range, so the last step
        // stops at either end.
        bar->setValue(bar->value() + direction * viewport()->width() / 2);
    }

    void placeArrows() {
        const QScrollBar* bar = horizontalScrollBar();
        m_back->setGeometry(0, 0, kArrowWidth, height());
        m_forward->setGeometry(width() - kArrowWidth, 0, kArrowWidth, height());
        // Back shows only once scrolled past the start, forward only while more lies to the right;
        // with a maximum of 0 both stay hidden.
        m_back->setVisible(bar->value() > bar->minimum());
        m_forward->setVisible(bar->value() < bar->maximum());
        m_back->raise();
        m_forward->raise();
    }

    OverflowArrow* m_back;
    OverflowArrow* m_forward;
};

} // namespace

// Diagonal, top-left to bottom-right: near black in the sport theme, pale grey otherwise.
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

// An empty factory, so makePageContent builds every page from its built-in view.
DashboardView::DashboardView(AppState& state, UserDefaults& defaults, QWidget* parent)
    : DashboardView(state, defaults, PageFactory(), parent) {}

// The feedback state is made once and owned by the view, so it outlives every CockpitPage that a
// rebuild creates and hands it to.
DashboardView::DashboardView(AppState& state, UserDefaults& defaults, PageFactory pages, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_defaults(defaults),
      m_pages(std::move(pages)),
      m_feedback(new DiskHealthCheckFeedbackState(this)) {
    setObjectName("dashboardView");
    // The background covers the whole view, so the window skips painting under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1040, 620);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Read before applyColourScheme and rebuild, both of which use it. The connection below reacts
    // only to the sport-theme key.
    m_sportTheme = ::sportThemeEnabled(m_defaults);
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == DashboardTitlebarControls::kSportThemeKey) themeSettingChanged();
    });
    applyColourScheme();
    rebuild();
}

QAbstractButton* DashboardView::tabButton(DashboardPage page) const {
    const int index = int(page);
    // Indexing by the enum's value works because makeHeader appends one button per page in
    // kAllDashboardPages order, which is the enum's order.
    return index < m_tabs.size() ? m_tabs[index].data() : nullptr;
}

void DashboardView::selectPage(DashboardPage page) {
    // Choosing the shown page again does nothing. Otherwise the rebuild comes before the signal,
    // so listeners already find the new page.
    if (page == m_selectedPage) return;
    m_selectedPage = page;
    rebuild();
    emit selectedPageChanged(page);
}

void DashboardView::themeSettingChanged() {
    const bool sport = ::sportThemeEnabled(m_defaults);
    // Leaves early when the stored value has not actually changed; otherwise update() repaints the
    // background gradient, which depends on the flag.
    if (sport == m_sportTheme) return;
    m_sportTheme = sport;
    applyColourScheme();
    rebuild();
    update();
}

void DashboardView::applyColourScheme() {
    setPalette(themePalette(themeOf(m_sportTheme)));
    // The cockpit's components read the theme from here.
    setCockpitTheme(this, CockpitTheme{m_sportTheme});
}

// The cache key carries the theme, and paintCached adds size and pixel ratio, so each window size
// and theme gets its own gradient image.
void paintDashboardBackground(QPainter& painter, bool sportTheme, const QRect& rect) {
    paintCached(painter, QRectF(rect), QStringLiteral("dashboardBackground|%1").arg(sportTheme),
                [sportTheme](QPainter& p, const QRectF& r) { p.fillRect(r, dashboardBackground(sportTheme, r)); });
}

void DashboardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Covers the whole rect, which the WA_OpaquePaintEvent promise set in the constructor relies
    // on.
    paintDashboardBackground(p, m_sportTheme, rect());
}

void DashboardView::rebuild() {
    // The old build may be running the click that led here, so it goes on
    // the next turn of the event loop.
    if (m_content) {
        // Hidden and taken out of the layout at once, so the new content replaces it immediately
        // even though deletion waits.
        m_content->hide();
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    // The old buttons go away with the old content, so the list is refilled by makeHeader.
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
    // A default name is set only when the page did not name itself.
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
        // setWidget reparents the column into the scroll area's viewport.
        scroll->setWidget(column);
        // The scroll area fills its widget by default; the gradient shows through.
        column->setAutoFillBackground(false);
        contentLayout->addWidget(scroll);
    } else {
        // Stretch 1 gives the page all the height below the header. Here nothing else reparents
        // the column, so it is put under the content explicitly.
        columnLayout->addWidget(m_page, 1);
        column->setParent(content);
        contentLayout->addWidget(column);
    }
    m_content = content;
    // The view's layout is the QVBoxLayout made in the constructor.
    static_cast<QVBoxLayout*>(layout())->addWidget(content);
    content->show();
}

QWidget* DashboardView::makeHeader(QWidget* parent) {
    const bool cockpit = m_selectedPage == DashboardPage::cockpit;
    auto* band = new HeaderBand(m_sportTheme, parent);
    auto* stack = new QVBoxLayout(band);
    // The cockpit's deeper bottom margin makes room below the pill grid.
    stack->setContentsMargins(10, 8, 10, cockpit ? 12 : 8);
    stack->setSpacing(8);

    auto* strip = new TabStrip(m_sportTheme, band);
    auto* tabs = new QHBoxLayout(strip);
    tabs->setContentsMargins(2, 2, 2, 2);
    tabs->setSpacing(2);
    // Creation order must match the enum's, because tabButton indexes m_tabs by the page's value.
    // Each lambda captures its page by value.
    for (DashboardPage page : kAllDashboardPages) {
        auto* tab = new TabButton(page, page == m_selectedPage, m_sportTheme, strip);
        connect(tab, &QAbstractButton::clicked, this, [this, page] { selectPage(page); });
        tabs->addWidget(tab);
        m_tabs.append(tab);
    }
    // The stretch keeps the tabs packed at the left when the strip is wider than they are.
    tabs->addStretch(1);
    auto* scroller = new TabScroller(m_sportTheme, band);
    scroller->setWidget(strip);
    strip->setAutoFillBackground(false);
    // Fixed to the strip's hint so the band never grows taller than one row of tabs.
    scroller->setFixedHeight(strip->sizeHint().height());
    if (QAbstractButton* selected = tabButton(m_selectedPage)) scroller->reveal(selected);
    stack->addWidget(scroller);

    // Reset on every build; only the cockpit sets it again.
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
            // Seven columns at 118 minimum with 10 spacing need 7 × 118 + 6 × 10 = 886 px. Pill i
            // goes to row i / 7, column i % 7, so the eighth pill (index 7) would open row 1.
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
    // Holds a guarded pointer, so a page that keeps the callback after the view is gone calls
    // nothing.
    const auto openCommunity = [self = QPointer<DashboardView>(this)] {
        if (self) self->openCommunityPage();
    };
    // The factory is asked for every page but the cockpit; when it returns null, the built-in view
    // is used.
    if (page != DashboardPage::cockpit && m_pages)
        if (QWidget* built = m_pages(page, openCommunity, parent)) return built;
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
    // Reached only for a value outside the enumerators: an empty widget.
    return new QWidget(parent);
}
