#pragma once

#include "community/page/community_page_state.h"
#include "community/page/community_palette.h"

#include <QWidget>

class CommunityButton;
class CommunityFeedback;
class CommunityMessageList;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

// The discussion panel's content: the composer with its counter and Post
// button, the room's notice, and the visible messages, newest first, each
// with a menu to report it or block its author (CommunityMessageList).
class CommunityDiscussionPanel final : public QWidget {
    Q_OBJECT
public:
    CommunityDiscussionPanel(CommunityPageState& state, const CommunityPalette& palette, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    QLabel* counter() const { return m_counter; }
    CommunityButton* postButton() const { return m_post; }
    CommunityFeedback* feedback() const { return m_feedback; }
    // Exactly one of these shows.
    QWidget* loadingRow() const { return m_loading; }
    QWidget* emptyState() const { return m_empty; }
    CommunityMessageList* messageList() const { return m_list; }
    // The messages listed (none unless the list shows).
    int messageCount() const;

private:
    void refresh();
    void refreshMessages();
    QWidget* makeLoadingRow();
    QWidget* makeEmptyState();

    CommunityPageState& m_state;
    CommunityPalette m_palette;
    QPlainTextEdit* m_editor;
    QLabel* m_counter;
    CommunityButton* m_post;
    CommunityFeedback* m_feedback;
    QVBoxLayout* m_messageSlot;
    QWidget* m_messageBody = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_empty = nullptr;
    CommunityMessageList* m_list = nullptr;
    // What the message area shows.
    enum class Area { none, loading, empty, list } m_area = Area::none;
};
