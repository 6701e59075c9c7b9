/*
 * Builds the summary block and keeps it in step with the controller and with AppState. The
 * constructor lays out the gauge row (ring, scan column, selected column and the two buttons),
 * then the home folder line, the linked folders note, the status label and the result banner. It
 * ends by drawing once through refreshDiskUsage and refresh. Only AppState changes are watched
 * here, so whoever owns the panel must call refresh when the controller changes. The text getters
 * read back what is on screen and give empty text for hidden parts.
 */
#include "cleanup/ui/disk_cleanup_summary_panel.h"

#include "cleanup/disk_cleanup_controller.h"
#include "cleanup/disk_cleanup_page_texts.h"
#include "cleanup/ui/disk_cleanup_controls.h"
#include "cleanup/ui/disk_cleanup_panel.h"
#include "cleanup/ui/disk_usage_ring.h"
#include "monitoring/app_state.h"
#include "monitoring/value_texts.h"
#include "platform/ui/progress_mark.h"
#include "platform/ui/symbol_view.h"
#include "platform/ui/text_styles.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The figure font is the bold body font forced to 24 px. The same font fixes the height of the
// scan figure stack, so both of its pages fit.
QFont figureFont() {
    QFont font = textStyleFont(TextStyle::body, QFont::Bold);
    font.setPixelSize(24);
    return font;
}

// Uses the system fixed-width font at the caption's pixel size, so the path line is monospaced yet
// the same size as the caption text beside it.
QFont monospacedCaption() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(textStyleFont(TextStyle::caption).pixelSize());
    return font;
}

// The time of day in the user's locale, hours to seconds, without the zone.
QString timeOfDay(const QDateTime& moment) {
    // A long time format may carry a 't' for the time zone. Removing it and trimming drops the
    // zone and the space it leaves, so a format such as "HH:mm:ss t" becomes "HH:mm:ss".
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale().toString(moment.toLocalTime().time(), format.trimmed());
}

// The tinted rounded box behind the result banner.
class BannerBox final : public QWidget {
public:
    explicit BannerBox(QWidget* parent) : QWidget(parent) {}
    // The tint is read only in paintEvent, so update() is needed for a new tint to show.
    void setTint(const QColor& tint) {
        m_tint = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Fills with the tint at one tenth of its opacity and draws no outline, so the symbol and
        // text on top keep their full colour.
        p.setBrush(diskCleanupFaded(m_tint, 0.1));
        p.drawRoundedRect(QRectF(rect()), 7, 7);
    }

private:
    QColor m_tint;
};

} // namespace

DiskCleanupSummaryPanel::DiskCleanupSummaryPanel(AppState& state, DiskCleanupController& controller,
                                                 DiskCleanupDialogs& dialogs, const DiskCleanupPalette& palette,
                                                 QWidget* parent)
    : QWidget(parent), m_state(state), m_controller(controller), m_palette(palette) {
    // The object names let callers find the summary's parts with findChild.
    setObjectName("summaryPanel");
    const QFont caption = textStyleFont(TextStyle::caption);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    // The gauge row.
    auto* gauges = new QHBoxLayout;
    gauges->setSpacing(18);
    // The ring keeps amber as its colour on every theme; only its text colours come from the
    // palette.
    m_ring = new DiskUsageRing(DiskCleanupPalette::amber(), palette.textPrimary(), palette.textSecondary(), this);
    gauges->addWidget(m_ring, 0, Qt::AlignVCenter);
    gauges->addWidget(new HairlineDivider(palette.panelBorder(), Qt::Vertical, 96, this), 0, Qt::AlignVCenter);

    auto* scanColumn = new QWidget(this);
    scanColumn->setMinimumWidth(210);
    auto* scanLayout = new QVBoxLayout(scanColumn);
    scanLayout->setContentsMargins(0, 0, 0, 0);
    scanLayout->setSpacing(5);
    scanLayout->addWidget(
        diskCleanupLabel(QStringLiteral("扫描结果 / Scan Result"), caption, palette.textSecondary(), scanColumn));
    // A two-page stack: page 0 is the total, page 1 is the spinner row. refresh and scanFigureText
    // both rely on this order, which the addWidget calls below set up.
    m_scanFigure = new QStackedWidget(scanColumn);
    m_scanTotal = diskCleanupLabel(QString(), figureFont(), palette.readable(DiskCleanupPalette::accent()), m_scanFigure);
    auto* progress = new QWidget(m_scanFigure);
    auto* progressRow = new QHBoxLayout(progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(8);
    progressRow->addWidget(new ProgressMark(ProgressMark::Style::arc, palette.textSecondary(), progress));
    m_scanProgressText = diskCleanupLabel(QStringLiteral("正在计算目录大小… / Scanning…"),
                                          textStyleFont(TextStyle::headline), palette.textPrimary(), progress);
    progressRow->addWidget(m_scanProgressText);
    progressRow->addStretch(1);
    m_scanFigure->addWidget(m_scanTotal);
    m_scanFigure->addWidget(progress);
    // The fixed height is one line of the figure font, so switching between the total and the
    // progress row does not move the row around it.
    m_scanFigure->setFixedHeight(QFontMetrics(figureFont()).height());
    scanLayout->addWidget(m_scanFigure);
    m_scanDetail = diskCleanupLabel(QString(), caption, palette.textSecondary(), scanColumn);
    m_scanDetail->setWordWrap(true);
    // Caps the detail at two caption lines plus 2 px, so a long detail is clipped rather than
    // making the gauge row taller. For example, a 15 px line spacing gives 32 px.
    m_scanDetail->setMaximumHeight(QFontMetrics(caption).lineSpacing() * 2 + 2);
    scanLayout->addWidget(m_scanDetail);
    gauges->addWidget(scanColumn, 0, Qt::AlignVCenter);
    gauges->addWidget(new HairlineDivider(palette.panelBorder(), Qt::Vertical, 96, this), 0, Qt::AlignVCenter);

    auto* selectedColumn = new QWidget(this);
    selectedColumn->setMinimumWidth(200);
    auto* selectedLayout = new QVBoxLayout(selectedColumn);
    selectedLayout->setContentsMargins(0, 0, 0, 0);
    selectedLayout->setSpacing(5);
    selectedLayout->addWidget(
        diskCleanupLabel(QStringLiteral("已选择 / Selected"), caption, palette.textSecondary(), selectedColumn));
    m_selectedSize =
        diskCleanupLabel(QString(), figureFont(), palette.readable(DiskCleanupPalette::green()), selectedColumn);
    selectedLayout->addWidget(m_selectedSize);
    selectedLayout->addWidget(diskCleanupLabel(QStringLiteral("将移动到废纸篓，可恢复 / Moves to Trash, recoverable"),
                                               caption, palette.textSecondary(), selectedColumn));
    gauges->addWidget(selectedColumn, 0, Qt::AlignVCenter);
    // The stretch pushes the button column to the right edge, and the 8 px spacing keeps it clear
    // of the selected column when space is tight.
    gauges->addStretch(1);
    gauges->addSpacing(8);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(9);
    m_scanButton = new DiskCleanupActionButton(DiskCleanupActionButton::Style::bordered, palette,
                                               DiskCleanupPalette::accent(), this);
    m_scanButton->setObjectName("scanButton");
    // Clicks only call the controller; labels and enabled states change later, when refresh runs.
    connect(m_scanButton, &QPushButton::clicked, this, [this] { m_controller.scan(true); });
    m_cleanButton = new DiskCleanupActionButton(DiskCleanupActionButton::Style::prominent, palette,
                                                DiskCleanupPalette::green(), this);
    m_cleanButton->setObjectName("cleanButton");
    // The lambda stores the dialogs' address, so the dialogs object passed in must outlive this
    // panel, or a click would use a dangling pointer.
    DiskCleanupDialogs* asker = &dialogs;
    connect(m_cleanButton, &QPushButton::clicked, this, [this, asker] { m_controller.requestCleanup(*asker); });
    buttons->addWidget(m_scanButton, 0, Qt::AlignRight);
    buttons->addWidget(m_cleanButton, 0, Qt::AlignRight);
    gauges->addLayout(buttons);
    stack->addLayout(gauges);

    // The home folder line.
    stack->addWidget(new HairlineDivider(palette.panelBorder(), Qt::Horizontal, 0, this));
    auto* homeRow = new QHBoxLayout;
    homeRow->setSpacing(8);
    homeRow->addWidget(new DiskCleanupSymbolView(QStringLiteral("folder.fill"), DiskCleanupPalette::accent(), {14, 14},
                                                 13, this));
    homeRow->addWidget(new DiskCleanupElidedText(QStringLiteral("~/ · 用户主目录 / User Home"), monospacedCaption(),
                                                 palette.textSecondary(), this),
                       1);
    m_scanTime = diskCleanupLabel(QString(), caption, palette.textSecondary(), this);
    homeRow->addWidget(m_scanTime);
    stack->addLayout(homeRow);

    m_linked = diskCleanupLabel(QString(), caption, palette.readable(DiskCleanupPalette::amber()), this);
    m_linked->setObjectName("linkedFolders");
    m_linked->setWordWrap(true);
    stack->addWidget(m_linked);

    m_status = diskCleanupStatusLabel(palette, this);
    m_status->setObjectName("statusMessage");
    stack->addWidget(m_status);

    auto* banner = new BannerBox(this);
    banner->setObjectName("resultBanner");
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(9, 9, 9, 9);
    bannerRow->setSpacing(8);
    // The banner symbol starts empty with an invalid colour; refresh sets both before the banner
    // is ever shown.
    m_bannerSymbol = new DiskCleanupSymbolView(QString(), QColor(), {14, 14}, 13, banner);
    bannerRow->addWidget(m_bannerSymbol);
    m_bannerText = diskCleanupLabel(QString(), caption, palette.textPrimary(), banner);
    bannerRow->addWidget(m_bannerText);
    bannerRow->addStretch(1);
    m_banner = banner;
    stack->addWidget(banner);

    // Disk capacity lives in AppState rather than the controller, so the ring is redrawn on every
    // AppState change, apart from refresh.
    connect(&m_state, &AppState::changed, this, &DiskCleanupSummaryPanel::refreshDiskUsage);
    // Both calls are needed at construction: neither signal has fired yet, and without them the
    // labels and the ring would start blank.
    refreshDiskUsage();
    refresh();
}

void DiskCleanupSummaryPanel::refreshDiskUsage() {
    m_ring->setUsedPercent(m_state.system().diskCapacity.usedPercent());
}

void DiskCleanupSummaryPanel::refresh() {
    const auto& scan = m_controller.scan();
    m_scanTotal->setText(diskCleanupScanTotalText(scan));
    // Shows page 1 (the progress row) while a scan runs and page 0 (the total) otherwise.
    m_scanFigure->setCurrentIndex(m_controller.isScanning() ? 1 : 0);
    m_scanDetail->setText(diskCleanupScanDetailText(scan));
    m_selectedSize->setText(formatBytes(m_controller.selectedSize()));

    // Each button switches between a busy label and its normal label with a symbol. Whether it is
    // enabled is set apart, from canScan and canClean, and does not follow the busy state.
    if (m_controller.isScanning())
        m_scanButton->setBusyLabel(QStringLiteral("扫描中 / Scanning"));
    else
        m_scanButton->setLabel(QStringLiteral("重新扫描 / Scan"), QStringLiteral("arrow.clockwise"));
    m_scanButton->setEnabled(m_controller.canScan());
    if (m_controller.isCleaning())
        m_cleanButton->setBusyLabel(QStringLiteral("处理中 / Cleaning"));
    else
        m_cleanButton->setLabel(QStringLiteral("清理所选 / Clean Selected"), QStringLiteral("trash"));
    m_cleanButton->setEnabled(m_controller.canClean());

    // The time appears only once a scan result exists; before the first scan the label is cleared
    // and hidden.
    m_scanTime->setText(scan ? timeOfDay(scan->scannedAt) : QString());
    m_scanTime->setVisible(scan.has_value());

    const QString linked = diskCleanupLinkedFoldersText(scan);
    m_linked->setText(linked);
    // Empty text from diskCleanupLinkedFoldersText means no folder was skipped, so the note is
    // hidden instead of leaving a blank line.
    m_linked->setVisible(!linked.isEmpty());

    const auto& message = m_controller.statusMessage();
    m_status->setText(message.value_or(QString()));
    // An empty message that is present still shows the label; only a missing message hides it.
    m_status->setVisible(message.has_value());

    const auto& result = m_controller.cleanupResult();
    m_banner->setVisible(result.has_value());
    if (result) {
        // The clean counts as complete only when the failure list is empty; a single failure turns
        // the banner amber with a warning symbol.
        const bool complete = result->failures.isEmpty();
        const QColor tint = complete ? DiskCleanupPalette::green() : DiskCleanupPalette::amber();
        m_bannerSymbol->setSymbol(complete ? QStringLiteral("checkmark.circle.fill")
                                           : QStringLiteral("exclamationmark.triangle.fill"),
                                  tint);
        // The cast holds because m_banner is only ever set to the BannerBox made in the
        // constructor.
        static_cast<BannerBox*>(m_banner)->setTint(tint);
        m_bannerText->setText(diskCleanupResultBannerText(*result));
    }
}

QString DiskCleanupSummaryPanel::scanFigureText() const {
    // Reads from whichever page the stack is showing, so while scanning it returns the progress
    // text, not the stale total.
    return m_scanFigure->currentIndex() == 1 ? m_scanProgressText->text() : m_scanTotal->text();
}
QString DiskCleanupSummaryPanel::scanDetailText() const { return m_scanDetail->text(); }
QString DiskCleanupSummaryPanel::selectedSizeText() const { return m_selectedSize->text(); }
QString DiskCleanupSummaryPanel::scanTimeText() const { return m_scanTime->text(); }
QString DiskCleanupSummaryPanel::linkedFoldersText() const {
    // isHidden tests this label's own hide flag, not its ancestors', so the text comes back even
    // while the whole summary is hidden.
    return m_linked->isHidden() ? QString() : m_linked->text();
}
QString DiskCleanupSummaryPanel::statusText() const { return m_status->isHidden() ? QString() : m_status->text(); }
QString DiskCleanupSummaryPanel::bannerText() const { return m_banner->isHidden() ? QString() : m_bannerText->text(); }
