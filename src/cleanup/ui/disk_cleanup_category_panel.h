#pragma once

#include "cleanup/disk_cleanup_category.h"
#include "cleanup/ui/disk_cleanup_palette.h"

#include <QList>
#include <QWidget>

class DiskCleanupController;
class DiskCleanupPanel;
class DiskCleanupSwitch;
class QAbstractButton;
class QLabel;
class QVBoxLayout;

// One category's panel: its symbol, title, description and selection
// switch; its size, item count and risk badge; and the three largest items
// found, with a line for the rest. It redraws from the controller.
class DiskCleanupCategoryPanel final : public QWidget {
    Q_OBJECT
public:
    DiskCleanupCategoryPanel(DiskCleanupCategoryID category, DiskCleanupController& controller,
                             const DiskCleanupPalette& palette, QWidget* parent = nullptr);

    DiskCleanupCategoryID category() const { return m_category; }
    void refresh();

    // What the panel shows, for tests and observers.
    DiskCleanupSwitch* selectionSwitch() const { return m_switch; }
    QString sizeText() const;
    QString itemCountText() const;
    // The listed rows ("~/… | size"), then the "more" line, or the empty text.
    QStringList listedLines() const;
    // The "+N more" line, which lists every item when clicked; null when
    // every item is listed.
    QAbstractButton* moreButton() const { return m_more; }

private:
    static constexpr int kListedItems = 3;

    DiskCleanupCategoryID m_category;
    DiskCleanupController& m_controller;
    DiskCleanupPalette m_palette;
    DiskCleanupSwitch* m_switch;
    QLabel* m_size;
    QLabel* m_count;
    QWidget* m_list = nullptr;
    QAbstractButton* m_more = nullptr;
    bool m_expanded = false;
    QVBoxLayout* m_column;
    QStringList m_lines;
};
