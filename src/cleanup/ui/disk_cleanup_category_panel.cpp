/*
 * Builds and redraws one category's panel from the controller's report and selection. The
 * constructor lays out the fixed parts (symbol, titles, switch, size row, badge, divider) in one
 * column, then calls refresh, which fills the labels and appends the item list below them. The
 * switch writes the selection to the controller, and later refreshes read it back. The item list
 * is rebuilt only when its lines change, and the "+N more" button switches the panel to listing
 * every item.
 */
#include "cleanup/ui/disk_cleanup_category_panel.h"

#include "cleanup/disk_cleanup_controller.h"
#include "cleanup/disk_cleanup_page_texts.h"
#include "cleanup/ui/disk_cleanup_controls.h"
#include "cleanup/ui/disk_cleanup_panel.h"
#include "monitoring/value_texts.h"
#include "platform/ui/symbol_view.h"
#include "platform/ui/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One listed item: a faint dot, its location shortened in the middle, and
// its size.
QWidget* candidateRow(const QString& path, const QString& size, const DiskCleanupPalette& palette,
                      QWidget* parent) {
    // The row and everything in it are owned by `parent`, so they go when the list widget is
    // deleted.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    // A 4×4 box with no symbol and a transparent colour: only the circular backdrop shows, which
    // is what draws the dot.
    auto* dot = new DiskCleanupSymbolView(QString(), Qt::transparent, {4, 4}, 0, row);
    dot->setBackdrop(DiskCleanupSymbolView::Backdrop::circle, diskCleanupFaded(palette.textSecondary(), 0.5));
    const QFont font = textStyleFont(TextStyle::caption2);
    layout->addWidget(dot);
    // Stretch factor 1 gives the path all spare width, so only the path is shortened when space
    // runs short, never the size.
    layout->addWidget(new DiskCleanupElidedText(path, font, palette.textSecondary(), row), 1);
    layout->addSpacing(8);
    layout->addWidget(diskCleanupLabel(size, font, palette.textSecondary(), row));
    return row;
}

} // namespace

DiskCleanupCategoryPanel::DiskCleanupCategoryPanel(DiskCleanupCategoryID category, DiskCleanupController& controller,
                                                   const DiskCleanupPalette& palette, QWidget* parent)
    : QWidget(parent), m_category(category), m_controller(controller), m_palette(palette) {
    // The object name is derived from the category's raw value, so each panel can be found by its
    // category.
    setObjectName(QStringLiteral("category_") + rawValue(category));
    const DiskCleanupCategoryDisplay display = diskCleanupCategoryDisplay(category);
    // Categories that need review get amber for both the symbol and the badge; the rest get the
    // accent symbol and a green badge.
    const QColor mark = display.needsReview ? DiskCleanupPalette::amber() : DiskCleanupPalette::accent();
    const QColor badge = display.needsReview ? DiskCleanupPalette::amber() : DiskCleanupPalette::green();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new DiskCleanupPanel(palette, this);
    outer->addWidget(panel);
    auto* content = new QWidget(panel);
    // A minimum height keeps panels from collapsing while their list is still short, for example
    // while only the checking line shows.
    content->setMinimumHeight(150);
    panel->contentLayout()->addWidget(content);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(11);
    // Top alignment keeps the rows packed at the top when the panel is taller than its content.
    m_column->setAlignment(Qt::AlignTop);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* symbol = new DiskCleanupSymbolView(display.symbol, mark, {28, 20}, 18, content);
    symbol->setObjectName("categorySymbol");
    header->addWidget(symbol);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(diskCleanupLabel(display.title, textStyleFont(TextStyle::headline), palette.textPrimary(), content));
    titles->addWidget(
        diskCleanupLabel(display.description, textStyleFont(TextStyle::caption2), palette.textSecondary(), content));
    header->addLayout(titles);
    header->addStretch(1);
    header->addSpacing(8);
    m_switch = new DiskCleanupSwitch(DiskCleanupPalette::accent(), diskCleanupFaded(palette.textSecondary(), 0.35),
                                     content);
    m_switch->setAccessibleName(display.title);
    // The click only tells the controller; the switch's shown state is set again from the
    // controller on the next refresh.
    connect(m_switch, &QAbstractButton::clicked, this,
            [this](bool checked) { m_controller.setSelected(m_category, checked); });
    header->addWidget(m_switch);
    m_column->addLayout(header);

    auto* sizeRow = new QHBoxLayout;
    m_size = diskCleanupLabel(QString(), textStyleFont(TextStyle::title2, QFont::Bold), palette.textPrimary(), content);
    m_count = diskCleanupLabel(QString(), textStyleFont(TextStyle::caption), palette.textSecondary(), content);
    sizeRow->addWidget(m_size, 0, Qt::AlignBaseline);
    sizeRow->addWidget(m_count, 0, Qt::AlignBaseline);
    sizeRow->addStretch(1);
    auto* riskBadge = new DiskCleanupBadge(display.riskBadge, badge, palette, content);
    riskBadge->setObjectName("riskBadge");
    sizeRow->addWidget(riskBadge, 0, Qt::AlignVCenter);
    m_column->addLayout(sizeRow);
    m_column->addWidget(new HairlineDivider(palette.panelBorder(), Qt::Horizontal, 0, content));
    // The size, count and list stay empty until this first refresh fills them.
    refresh();
}

QString DiskCleanupCategoryPanel::sizeText() const { return m_size->text(); }
QString DiskCleanupCategoryPanel::itemCountText() const { return m_count->text(); }
QStringList DiskCleanupCategoryPanel::listedLines() const { return m_lines; }

void DiskCleanupCategoryPanel::refresh() {
    const DiskCleanupCategoryReport* report = m_controller.report(m_category);
    // A missing report and a report of zero bytes are treated the same: the switch is disabled and
    // the size shows as zero in the secondary colour.
    const bool holdsBytes = report && report->bytes > 0;

    m_switch->setChecked(m_controller.isSelected(m_category));
    m_switch->setEnabled(holdsBytes);
    m_size->setText(formatBytes(report ? report->bytes : 0));
    QPalette sizePalette = m_size->palette();
    sizePalette.setColor(QPalette::WindowText, holdsBytes ? m_palette.textPrimary() : m_palette.textSecondary());
    m_size->setPalette(sizePalette);
    // A count above zero implies a report, so the loops below never dereference a null report.
    const int count = report ? int(report->candidates.size()) : 0;
    m_count->setText(diskCleanupItemCountText(count));

    // "+N more" shows the rest in place.
    const int listed = m_expanded ? count : std::min(count, kListedItems);
    QStringList lines;
    // The lines are built before any widget so they can be compared with the last ones and
    // returned by listedLines.
    if (count > 0) {
        for (int i = 0; i < listed; ++i) {
            const DiskCleanupCandidate& candidate = report->candidates[i];
            lines << diskCleanupDisplayPath(m_controller.rootURL(), candidate.path()) + " | " +
                         formatBytes(candidate.bytes);
        }
        if (count > listed) lines << diskCleanupMoreItemsText(count - listed);
    } else {
        lines << (m_controller.isScanning() ? QStringLiteral("正在检查… / Checking…")
                                            : QStringLiteral("未发现可清理内容 / Nothing found"));
    }
    // Rebuilding only on change avoids destroying widgets on every controller update. The first
    // call always builds, because m_list starts null.
    if (lines == m_lines && m_list) return;
    m_lines = lines;

    // The list is small, so it is laid out anew. The old one may hold the
    // button whose click got us here, so it goes once that click is done.
    if (m_list) {
        m_column->removeWidget(m_list);
        m_list->hide();
        // It is removed from the layout and hidden at once so it stops taking space and showing,
        // but it is deleted only later: it may own the more button whose click is still being
        // delivered.
        m_list->deleteLater();
    }
    // The old button belongs to the list being discarded, so the pointer is cleared before the new
    // list may make another.
    m_more = nullptr;
    // The list widget is parented to the content widget that owns m_column, so it lands in the
    // same column.
    m_list = new QWidget(m_column->parentWidget());
    auto* list = new QVBoxLayout(m_list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(4);
    if (count > 0) {
        for (int i = 0; i < listed; ++i) {
            const DiskCleanupCandidate& candidate = report->candidates[i];
            list->addWidget(candidateRow(diskCleanupDisplayPath(m_controller.rootURL(), candidate.path()),
                                         formatBytes(candidate.bytes), m_palette, m_list));
        }
        if (count > listed) {
            m_more = new DiskCleanupLinkButton(diskCleanupMoreItemsText(count - listed),
                                               textStyleFont(TextStyle::caption2), DiskCleanupPalette::accent(), m_palette,
                                               m_list);
            m_more->setObjectName("moreItems");
            connect(m_more, &QAbstractButton::clicked, this, [this] {
                // Once set, every later refresh lists all items.
                m_expanded = true;
                refresh();
            });
            list->addWidget(m_more, 0, Qt::AlignLeft);
        }
    } else {
        // With no items, lines holds exactly one entry (the checking or nothing-found text), so
        // first() is that text.
        list->addWidget(diskCleanupLabel(lines.first(), textStyleFont(TextStyle::caption), m_palette.textSecondary(),
                                         m_list));
    }
    m_column->addWidget(m_list);
}
