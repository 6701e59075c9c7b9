#pragma once

#include "cleanup/disk_cleanup_category.h"
#include "cleanup/ui/disk_cleanup_palette.h"

#include <QWidget>

#include <memory>

class AppState;
class DiskCleanupActionButton;
class DiskCleanupCategoryPanel;
class DiskCleanupController;
class DiskCleanupDialogs;
class DiskCleanupSummaryPanel;
class QLabel;
class QPushButton;
class UserDefaults;

// The dashboard's disk cleanup page: the header, then either the card that
// asks for the home folder or, once a folder is granted, the summary, the
// six category panels and the safety notes.
//
// The page keeps no state: everything it shows lives in the controller of
// the AppState (DiskCleanupController::of), which outlives the page, so a
// page built anew (on every tab selection and theme switch) shows the scan
// or clean under way and its result when it lands. Each time the page is
// shown it restores the granted folder when none is known yet. The theme is
// taken when the page is built, since a theme switch builds it anew.
class DiskCleanupView final : public QWidget {
    Q_OBJECT
public:
    // As the dashboard builds it: the state's controller, the theme from
    // "dashboardSportThemeEnabled" in `defaults`, and real dialogs.
    DiskCleanupView(AppState& state, UserDefaults& defaults, QWidget* parent = nullptr);
    // With the controller, the look and the dialogs given (null: real ones).
    DiskCleanupView(AppState& state, DiskCleanupController& controller, const DiskCleanupPalette& palette,
                    DiskCleanupDialogs* dialogs, QWidget* parent = nullptr);
    ~DiskCleanupView() override;

    static constexpr char kSportThemeKey[] = "dashboardSportThemeEnabled";
    static constexpr char kCreditText[] = "废纸篓规范 / Trash Spec";
    static constexpr char kCreditTarget[] = "https://specifications.freedesktop.org/trash-spec/latest/";

    DiskCleanupController& controller() const { return m_controller; }
    const DiskCleanupPalette& palette() const { return m_palette; }

    // The blocks and controls of the current state, for tests and observers.
    QWidget* authorizationPanel() const { return m_authorization; }
    QPushButton* chooseFolderButton() const { return m_chooseFolder; }
    QPushButton* changeFolderButton() const { return m_changeFolder; }
    QPushButton* creditLink() const { return m_credit; }
    QString authorizationStatusText() const;  // empty when hidden
    DiskCleanupSummaryPanel* summaryPanel() const { return m_summary; }
    QWidget* summaryBlock() const { return m_summaryBlock; }
    QWidget* categoryGrid() const { return m_grid; }
    QWidget* safetyPanel() const { return m_safety; }
    DiskCleanupCategoryPanel* categoryPanel(DiskCleanupCategoryID category) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeAuthorizationPanel();
    QWidget* makeCategoryGrid();
    QWidget* makeSafetyPanel();
    void refresh();

    DiskCleanupController& m_controller;
    DiskCleanupPalette m_palette;
    std::unique_ptr<DiskCleanupDialogs> m_ownDialogs;
    DiskCleanupDialogs& m_dialogs;
    QPushButton* m_changeFolder = nullptr;
    QPushButton* m_credit = nullptr;
    QWidget* m_authorization = nullptr;
    QPushButton* m_chooseFolder = nullptr;
    QLabel* m_authorizationStatus = nullptr;
    QWidget* m_summaryBlock = nullptr;
    DiskCleanupSummaryPanel* m_summary = nullptr;
    QWidget* m_grid = nullptr;
    QList<DiskCleanupCategoryPanel*> m_categories;
    QWidget* m_safety = nullptr;
};
