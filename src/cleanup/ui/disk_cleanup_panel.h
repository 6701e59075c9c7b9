#pragma once

#include "cleanup/ui/disk_cleanup_palette.h"

#include <QWidget>

class QVBoxLayout;

// The rounded container that holds every block of the cleanup page: the
// content stacked with 12 between items, 14 inside the edge, on the panel
// fill with a hairline outline. It takes the full width offered.
class DiskCleanupPanel final : public QWidget {
    Q_OBJECT
public:
    DiskCleanupPanel(const DiskCleanupPalette& palette, QWidget* parent = nullptr);

    QVBoxLayout* contentLayout() const { return m_content; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DiskCleanupPalette m_palette;
    QVBoxLayout* m_content;
};

