#pragma once

#include "cleanup/ui/disk_cleanup_palette.h"

#include <QWidget>

class AppState;
class DiskCleanupActionButton;
class DiskCleanupController;
class DiskCleanupDialogs;
class SymbolView;
using DiskCleanupSymbolView = SymbolView;
class DiskUsageRing;
class QLabel;
class QStackedWidget;

// The summary at the top of a granted folder's page: the disk usage ring,
// the scan total and the selected size, the Scan and Clean Selected
// buttons, the home folder line, the status message and the last clean's
// result. It redraws from the controller and, for the ring, from AppState.
class DiskCleanupSummaryPanel final : public QWidget {
    Q_OBJECT
public:
    DiskCleanupSummaryPanel(AppState& state, DiskCleanupController& controller, DiskCleanupDialogs& dialogs,
                            const DiskCleanupPalette& palette, QWidget* parent = nullptr);

    void refresh();
    void refreshDiskUsage();

    DiskUsageRing* ring() const { return m_ring; }
    DiskCleanupActionButton* scanButton() const { return m_scanButton; }
    DiskCleanupActionButton* cleanButton() const { return m_cleanButton; }
    // The big figure of the scan column, or the progress text while scanning.
    QString scanFigureText() const;
    QString scanDetailText() const;
    QString selectedSizeText() const;
    QString scanTimeText() const;
    // The note naming the rule folders not scanned because they are links.
    QString linkedFoldersText() const;  // empty when hidden
    QString statusText() const;  // empty when hidden
    QString bannerText() const;  // empty when hidden
    // The banner's symbol and tint: green check when everything moved, amber warning otherwise.
    DiskCleanupSymbolView* bannerSymbol() const { return m_bannerSymbol; }

private:
    AppState& m_state;
    DiskCleanupController& m_controller;
    DiskCleanupPalette m_palette;
    DiskUsageRing* m_ring;
    QStackedWidget* m_scanFigure;
    QLabel* m_scanTotal;
    QLabel* m_scanProgressText;
    QLabel* m_scanDetail;
    QLabel* m_selectedSize;
    DiskCleanupActionButton* m_scanButton;
    DiskCleanupActionButton* m_cleanButton;
    QLabel* m_scanTime;
    QLabel* m_linked;
    QLabel* m_status;
    QWidget* m_banner;
    DiskCleanupSymbolView* m_bannerSymbol;
    QLabel* m_bannerText;
};
