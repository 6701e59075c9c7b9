#pragma once

#include "community/page/community_page_state.h"
#include "community/page/community_palette.h"

#include <QWidget>

class CommunityButton;
class CommunityFeedback;
class CommunitySegmentedPicker;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The gift panel's content. Signed out: a notice. Signed in: the form that
// sends points or one owned Shuihu card to a nickname after a confirmation
// (the page presents the dialog), beside the eight newest gifts.
class CommunityGiftCenter final : public QWidget {
    Q_OBJECT
public:
    static constexpr int shownHistoryEntries = 8;

    CommunityGiftCenter(CommunityPageState& state, const CommunityPalette& palette, QWidget* parent = nullptr);

    bool showsForm() const { return m_form != nullptr; }
    // Present while signed in; the type's controls only for that type.
    CommunitySegmentedPicker* typePicker() const { return m_type; }
    QLineEdit* recipientField() const { return m_recipient; }
    QComboBox* cardPicker() const { return m_cardPicker; }
    QWidget* noCardsLabel() const { return m_noCards; }
    QLineEdit* pointsField() const { return m_points; }
    class CommunityStepper* stepper() const { return m_stepper; }
    QLabel* balanceLabel() const { return m_balance; }
    CommunityButton* sendButton() const { return m_send; }
    CommunityFeedback* feedback() const { return m_feedback; }
    // History rows (one widget each, in order) and dividers between them.
    QList<QWidget*> historyRows() const { return m_historyRows; }
    int historyDividerCount() const { return m_historyDividers; }
    QWidget* historyEmpty() const { return m_historyEmpty; }
    QWidget* historyProgress() const { return m_historyProgress; }

private:
    void refresh();
    void rebuild();
    QWidget* makeSignedOut();
    QWidget* makeForm();
    QWidget* makeHistoryColumn();
    void refreshTypeControls();
    void refreshHistory();
    QWidget* makeHistoryRow(const CommunityLedgerEntry& entry, QWidget* parent);

    CommunityPageState& m_state;
    CommunityPalette m_palette;
    QVBoxLayout* m_stack;
    QWidget* m_body = nullptr;
    bool m_signedIn = false;

    QWidget* m_form = nullptr;
    CommunitySegmentedPicker* m_type = nullptr;
    QLineEdit* m_recipient = nullptr;
    QVBoxLayout* m_typeSlot = nullptr;
    QWidget* m_typeControls = nullptr;
    std::optional<CommunityGiftType> m_typeShown;
    QComboBox* m_cardPicker = nullptr;
    QList<std::pair<qint64, QString>> m_cardEntries;
    QWidget* m_noCards = nullptr;
    QLineEdit* m_points = nullptr;
    CommunityStepper* m_stepper = nullptr;
    QLabel* m_balance = nullptr;
    CommunityButton* m_send = nullptr;
    CommunityFeedback* m_feedback = nullptr;

    QVBoxLayout* m_historySlot = nullptr;
    QWidget* m_historyBody = nullptr;
    QWidget* m_historyProgress = nullptr;
    QList<QWidget*> m_historyRows;
    int m_historyDividers = 0;
    QWidget* m_historyEmpty = nullptr;
    QList<CommunityLedgerEntry> m_historyShown;
    bool m_historyBuilt = false;
};
