/*
 * Assembles the disk cleanup page and switches it between two states. Until a home folder is
 * granted it shows the header and the authorization panel. Once granted, it shows the Change
 * button, the summary, the two-column category grid and the safety notes. Every controller change
 * runs refresh, which sets this visibility and then refreshes the summary and each category panel.
 * The convenience constructor takes the shared controller, reads the palette from the theme flag
 * and makes its own Qt dialogs. The full constructor accepts a controller, palette and dialogs
 * supplied from outside.
 */
#include "cleanup/ui/disk_cleanup_view.h"

#include "cleanup/disk_cleanup_controller.h"
#include "cleanup/ui/disk_cleanup_category_panel.h"
#include "cleanup/ui/disk_cleanup_controls.h"
#include "cleanup/ui/disk_cleanup_panel.h"
#include "cleanup/ui/disk_cleanup_qt_dialogs.h"
#include "cleanup/ui/disk_cleanup_summary_panel.h"
#include "platform/ui/text_styles.h"
#include "platform/user_defaults.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The band across the top of the page.
class HeaderBand final : public QWidget {
public:
    // The band keeps its own copy of the palette, so its colours stay fixed for the band's
    // lifetime.
    HeaderBand(const DiskCleanupPalette& palette, QWidget* parent) : QWidget(parent), m_palette(palette) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the 1 px outline on whole pixels, the same way as
        // DiskCleanupPanel.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(m_palette.headerOutline(), 1));
        p.setBrush(m_palette.headerFill());
        p.drawRoundedRect(box, 10, 10);
    }

private:
    DiskCleanupPalette m_palette;
};

// A small bordered button with a caption-sized label and a symbol.
QPushButton* captionButton(const QString& text, const QString& symbol, const DiskCleanupPalette& palette,
                           QWidget* parent) {
    // Like the page's other bordered buttons, but with a medium caption font and 12 px icons, so
    // it is smaller than the Change button next to it.
    auto* button = new DiskCleanupActionButton(DiskCleanupActionButton::Style::bordered, palette,
                                               DiskCleanupPalette::accent(), parent);
    button->setFont(textStyleFont(TextStyle::caption, QFont::Medium));
    button->setIconSize({12, 12});
    button->setLabel(text, symbol);
    return button;
}

// Moves the content into a new DiskCleanupPanel. A positive extraPadding is added to the default
// 14 on every side, so 10 gives 24; zero or a negative value keeps 14.
QWidget* inPanel(QWidget* content, const DiskCleanupPalette& palette, QWidget* parent, int extraPadding = 0) {
    auto* panel = new DiskCleanupPanel(palette, parent);
    if (extraPadding > 0) panel->contentLayout()->setContentsMargins(14 + extraPadding, 14 + extraPadding,
                                                                     14 + extraPadding, 14 + extraPadding);
    content->setParent(panel);
    panel->contentLayout()->addWidget(content);
    return panel;
}

} // namespace

// A missing theme flag counts as false. Passing nullptr for the dialogs makes the full constructor
// create its own Qt dialogs.
DiskCleanupView::DiskCleanupView(AppState& state, UserDefaults& defaults, QWidget* parent)
    : DiskCleanupView(state, DiskCleanupController::of(state, defaults),
                      DiskCleanupPalette{defaults.boolValue(QString::fromLatin1(kSportThemeKey)).value_or(false)},
                      nullptr, parent) {}

DiskCleanupView::DiskCleanupView(AppState& state, DiskCleanupController& controller,
                                 const DiskCleanupPalette& palette, DiskCleanupDialogs* dialogs, QWidget* parent)
    : QWidget(parent),
      m_controller(controller),
      m_palette(palette),
      m_ownDialogs(dialogs ? nullptr : std::make_unique<DiskCleanupQtDialogs>(this)),
      m_dialogs(dialogs ? *dialogs : *m_ownDialogs) {
    setObjectName("diskCleanupView");
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    // The blocks stack top to bottom: header, authorization, summary, grid, safety. The final
    // stretch keeps them at the top when the page is taller than its content.
    stack->addWidget(makeHeader());
    m_authorization = inPanel(makeAuthorizationPanel(), palette, this, 10);
    m_authorization->setObjectName("authorizationPanel");
    stack->addWidget(m_authorization);

    // The summary is made without a parent; inPanel gives it the panel as its parent.
    m_summary = new DiskCleanupSummaryPanel(state, controller, m_dialogs, palette);
    m_summaryBlock = inPanel(m_summary, palette, this);
    stack->addWidget(m_summaryBlock);
    m_grid = makeCategoryGrid();
    stack->addWidget(m_grid);
    m_safety = inPanel(makeSafetyPanel(), palette, this);
    m_safety->setObjectName("safetyPanel");
    stack->addWidget(m_safety);
    stack->addStretch(1);

    // The controller outlives the page; the connection goes with the page.
    connect(&m_controller, &DiskCleanupController::changed, this, &DiskCleanupView::refresh);
    // Sets the starting visibility before any controller signal arrives; otherwise every block
    // would show at once.
    refresh();
}

// Defined here, where DiskCleanupQtDialogs is a complete type, so the unique_ptr can delete the
// owned dialogs.
DiskCleanupView::~DiskCleanupView() = default;

void DiskCleanupView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only shows the application causes trigger the restore; spontaneous shows from the window
    // system, such as un-minimising, do not ask the controller again.
    if (!event->spontaneous()) m_controller.restoreAuthorizedFolder();
}

QWidget* DiskCleanupView::makeHeader() {
    auto* band = new HeaderBand(m_palette, this);
    band->setObjectName("cleanupHeader");
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);

    // A 46 px tile with a 20 px symbol on a rounded backdrop of accent at 16 percent, with an 11
    // px corner radius.
    auto* tile = new DiskCleanupSymbolView(QStringLiteral("sparkles"), DiskCleanupPalette::accent(), {46, 46}, 20, band);
    tile->setBackdrop(DiskCleanupSymbolView::Backdrop::roundedTile, diskCleanupFaded(DiskCleanupPalette::accent(), 0.16),
                      11);
    row->addWidget(tile);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(diskCleanupLabel(QStringLiteral("磁盘清理 / Disk Cleanup"),
                                       textStyleFont(TextStyle::title2, QFont::DemiBold), m_palette.textPrimary(), band));
    titles->addWidget(diskCleanupLabel(QStringLiteral("扫描可再生成文件，确认后再清理 / Preview rebuildable files before cleanup"),
                                       textStyleFont(TextStyle::caption), m_palette.textSecondary(), band));
    row->addLayout(titles);
    row->addSpacing(12);
    row->addStretch(1);

    m_credit = captionButton(QString::fromUtf8(kCreditText), QStringLiteral("link"), m_palette, band);
    m_credit->setObjectName("creditLink");
    m_credit->setToolTip(QString::fromLatin1(kCreditTarget));
    // The tooltip and the click use the same kCreditTarget, so what the tooltip shows is what
    // opens in the desktop's handler.
    connect(m_credit, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kCreditTarget))); });
    row->addWidget(m_credit);

    auto* change = new DiskCleanupActionButton(DiskCleanupActionButton::Style::bordered, m_palette,
                                               DiskCleanupPalette::accent(), band);
    change->setLabel(QStringLiteral("更换目录 / Change"), QStringLiteral("folder.badge.gearshape"));
    change->setObjectName("changeFolderButton");
    // Change does the same as the authorization panel's Choose button; refresh shows only one of
    // the two at a time.
    connect(change, &QPushButton::clicked, this, [this] { m_controller.chooseHomeFolder(m_dialogs); });
    m_changeFolder = change;
    row->addWidget(change);
    return band;
}

QWidget* DiskCleanupView::makeAuthorizationPanel() {
    // Made without a parent because inPanel gives it one.
    auto* card = new QWidget;
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(22);
    auto* icon = new DiskCleanupSymbolView(QStringLiteral("folder.badge.plus"), DiskCleanupPalette::accent(), {82, 82},
                                           34, card);
    icon->setBackdrop(DiskCleanupSymbolView::Backdrop::circle, diskCleanupFaded(DiskCleanupPalette::accent(), 0.12));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    column->addWidget(diskCleanupLabel(QStringLiteral("授权用户主目录"), textStyleFont(TextStyle::title3, QFont::DemiBold),
                                       m_palette.textPrimary(), card));
    auto* why = diskCleanupLabel(QStringLiteral("为确认清理范围，请选择你的用户主目录（通常是“主文件夹”）。"
                                                "应用只检查已列出的缓存和日志位置。"),
                                 textStyleFont(TextStyle::callout), m_palette.textSecondary(), card);
    why->setWordWrap(true);
    column->addWidget(why);
    column->addWidget(diskCleanupLabel(QStringLiteral("Choose your Home folder once. No files are changed during scanning."),
                                       textStyleFont(TextStyle::caption), m_palette.textSecondary(), card));
    auto* choose = new DiskCleanupActionButton(DiskCleanupActionButton::Style::prominentLarge, m_palette,
                                               DiskCleanupPalette::accent(), card);
    choose->setLabel(QStringLiteral("选择用户主目录 / Choose Home Folder"), QStringLiteral("folder"));
    choose->setObjectName("chooseFolderButton");
    connect(choose, &QPushButton::clicked, this, [this] { m_controller.chooseHomeFolder(m_dialogs); });
    m_chooseFolder = choose;
    column->addWidget(choose, 0, Qt::AlignLeft);
    m_authorizationStatus = diskCleanupStatusLabel(m_palette, card);
    m_authorizationStatus->setObjectName("authorizationStatus");
    column->addWidget(m_authorizationStatus);
    row->addLayout(column, 1);
    return card;
}

QWidget* DiskCleanupView::makeCategoryGrid() {
    auto* grid = new QWidget(this);
    grid->setObjectName("categoryGrid");
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(12);
    // Two equal columns, each at least 300 px, so the grid needs about 612 px including the 12 px
    // gap.
    for (int column = 0; column < 2; ++column) {
        layout->setColumnMinimumWidth(column, 300);
        layout->setColumnStretch(column, 1);
    }
    int index = 0;
    // Categories fill row by row: index i goes to row i/2, column i%2. For example, index 4 lands
    // in row 2, column 0.
    for (DiskCleanupCategoryID category : kAllDiskCleanupCategories) {
        auto* panel = new DiskCleanupCategoryPanel(category, m_controller, m_palette, grid);
        layout->addWidget(panel, index / 2, index % 2, Qt::AlignTop);
        // m_categories keeps the order of kAllDiskCleanupCategories; categoryPanel and refresh
        // walk it.
        m_categories.append(panel);
        ++index;
    }
    return grid;
}

QWidget* DiskCleanupView::makeSafetyPanel() {
    auto* notes = new QWidget;
    auto* row = new QHBoxLayout(notes);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new DiskCleanupSymbolView(QStringLiteral("checkmark.shield.fill"), DiskCleanupPalette::green(),
                                             {22, 22}, 20, notes),
                   0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(5);
    text->addWidget(diskCleanupLabel(QStringLiteral("安全设计 / Safety"), textStyleFont(TextStyle::headline),
                                     m_palette.textPrimary(), notes));
    const QStringList lines = {
        QStringLiteral("扫描阶段完全只读；只处理所选主目录内明确的缓存路径；正在运行的应用会跳过；"
                       "不会触碰文稿、照片、应用偏好设置或系统目录。Xcode 归档默认不勾选。"),
        QStringLiteral("清理会把每个顶层项目移到废纸篓。释放的空间需在确认无误后清空废纸篓才会真正归还。"),
    };
    for (const QString& line : lines) {
        auto* label = diskCleanupLabel(line, textStyleFont(TextStyle::caption), m_palette.textSecondary(), notes);
        label->setWordWrap(true);
        text->addWidget(label);
    }
    row->addLayout(text, 1);
    auto* local = new QVBoxLayout;
    local->setSpacing(3);
    local->addWidget(diskCleanupLabel(QStringLiteral("本机运行 / Local only"), textStyleFont(TextStyle::caption, QFont::DemiBold),
                                      m_palette.textPrimary(), notes),
                     0, Qt::AlignRight);
    local->addWidget(diskCleanupLabel(QStringLiteral("无上传 · No upload"), textStyleFont(TextStyle::caption2),
                                      m_palette.textSecondary(), notes),
                     0, Qt::AlignRight);
    row->addLayout(local);
    // Holds the Local only column to the top of the row, so it stays level with the heading
    // however far the note lines wrap.
    row->setAlignment(local, Qt::AlignTop);
    return notes;
}

// A linear search over the panels; it returns nullptr for a category that has no panel.
DiskCleanupCategoryPanel* DiskCleanupView::categoryPanel(DiskCleanupCategoryID category) const {
    for (DiskCleanupCategoryPanel* panel : m_categories) {
        if (panel->category() == category) return panel;
    }
    return nullptr;
}

QString DiskCleanupView::authorizationStatusText() const {
    // Gives empty text while the label is hidden, which includes any time a folder is granted.
    return m_authorizationStatus->isHidden() ? QString() : m_authorizationStatus->text();
}

void DiskCleanupView::refresh() {
    // Whether a root folder is present is the only switch between the authorization view and the
    // granted view.
    const bool granted = m_controller.rootURL().has_value();
    m_changeFolder->setVisible(granted);
    m_authorization->setVisible(!granted);
    m_summaryBlock->setVisible(granted);
    m_grid->setVisible(granted);
    m_safety->setVisible(granted);

    const auto& message = m_controller.statusMessage();
    m_authorizationStatus->setText(message.value_or(QString()));
    // The same controller message appears here only before a folder is granted; afterwards the
    // summary's status label shows it.
    m_authorizationStatus->setVisible(message.has_value() && !granted);
    // The children are refreshed on every controller change, including while they are hidden, so
    // they are current as soon as a folder is granted.
    m_summary->refresh();
    for (DiskCleanupCategoryPanel* panel : m_categories) panel->refresh();
}
