/*
 * Builds the discussion composer, its feedback notice and the message area, and keeps them in step
 * with the page state and the message board. The editor writes each change into the state's draft;
 * `refresh`, called on every `changed` signal from the board or the state, copies the stored
 * draft, counter, Post label and feedback back onto the widgets. `refreshMessages` then picks one
 * of three bodies (loading row, empty state or message list) and replaces the widget only when
 * that choice changes. A kept list only receives the new messages, and its report and block
 * requests go straight to the state.
 */
#include "community/page/community_discussion_panel.h"

#include "community/page/community_controls.h"
#include "community/page/community_message_list.h"
#include "community/page/community_panel.h"
#include "community/service/community_message_store.h"
#include "platform/ui/progress_mark.h"
#include "platform/ui/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// A rounded box on the field fill with the palette's outline, 10 inside.
class FieldBox final : public QWidget {
public:
    // The fill is the palette's field fill at `fillOpacity`, fixed at construction, so a palette
    // change needs a new box.
    FieldBox(const CommunityPalette& palette, double fillOpacity, QWidget* parent)
        : QWidget(parent), m_fill(withOpacity(palette.fieldFill(), fillOpacity)), m_outline(palette.outline()) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_outline, 1));
        p.setBrush(m_fill);
        // Moving the rectangle in by half a pixel puts the 1-pixel outline on pixel centres, so it
        // is drawn sharp and not clipped at the widget's edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    QColor m_fill;
    QColor m_outline;
};

// The composer box grows between these heights; past the maximum the editor scrolls inside it.
constexpr int kEditorMinimumHeight = 72;
constexpr int kEditorMaximumHeight = 108;

}  // namespace

CommunityDiscussionPanel::CommunityDiscussionPanel(CommunityPageState& state, const CommunityPalette& palette,
                                                   QWidget* parent)
    : QWidget(parent), m_state(state), m_palette(palette) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    auto* composer = new QVBoxLayout;
    composer->setSpacing(8);
    auto* field = new FieldBox(palette, 1.0, this);
    auto* fieldLayout = new QVBoxLayout(field);
    fieldLayout->setContentsMargins(8, 8, 8, 8);
    m_editor = new QPlainTextEdit(field);
    m_editor->setObjectName("discussionDraft");
    m_editor->setFont(textStyleFont(TextStyle::callout));
    m_editor->setFrameShape(QFrame::NoFrame);
    // With no background of its own, the editor lets the FieldBox's rounded fill and outline show
    // through.
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    QPalette colours = m_editor->palette();
    colours.setColor(QPalette::Text, palette.primaryText());
    m_editor->setPalette(colours);
    // Tab moves the focus on to the Post button instead of typing a tab into the draft.
    m_editor->setTabChangesFocus(true);
    fieldLayout->addWidget(m_editor);
    field->setMinimumHeight(kEditorMinimumHeight);
    field->setMaximumHeight(kEditorMaximumHeight);
    // The state may store less than was typed; comparing the editor with the stored draft spots
    // that and lets `refresh` write the stored text back.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        m_state.setDraft(m_editor->toPlainText());
        // A paste beyond the limit is cut at once.
        if (m_editor->toPlainText() != m_state.draft()) refresh();
    });
    composer->addWidget(field);

    auto* row = new QHBoxLayout;
    m_counter = communityLabel(QString(), textStyleFont(TextStyle::caption2), palette.secondaryText(), this);
    m_counter->setObjectName("discussionCounter");
    row->addWidget(m_counter);
    row->addStretch(1);
    m_post = new CommunityButton(CommunityButton::Style::prominent, palette, palette.accent(), this);
    m_post->setObjectName("discussionPost");
    // The click only asks the state to post; the label, enabled state and feedback follow from the
    // `changed` signals that come back.
    connect(m_post, &QPushButton::clicked, this, [this] { m_state.postDraft(); });
    row->addWidget(m_post);
    composer->addLayout(row);
    stack->addLayout(composer);

    m_feedback = new CommunityFeedback(QString(), palette.goldText(), this);
    m_feedback->setObjectName("discussionFeedback");
    stack->addWidget(m_feedback);

    m_messageSlot = new QVBoxLayout;
    m_messageSlot->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(m_messageSlot);

    // Both sources feed one `refresh`, so the widgets never need to know which of them changed.
    connect(&m_state.board(), &CommunityMessageStore::changed, this, &CommunityDiscussionPanel::refresh);
    connect(&m_state, &CommunityPageState::changed, this, &CommunityDiscussionPanel::refresh);
    refresh();
}

void CommunityDiscussionPanel::refresh() {
    const CommunityMessageStore& board = m_state.board();
    // Writing the text only when it differs keeps the caret where the user left it while typing;
    // the signal blocker stops the write from firing `textChanged` and storing the draft again.
    if (m_editor->toPlainText() != m_state.draft()) {
        const QSignalBlocker quiet(m_editor);
        m_editor->setPlainText(m_state.draft());
        m_editor->moveCursor(QTextCursor::End);
    }
    m_counter->setText(m_state.draftCounterText());
    // The label follows the board's posting flag; whether the button can be pressed is decided
    // separately by `canPost`.
    if (board.isPosting())
        m_post->setLabel(QStringLiteral("发送中 / Sending"), QStringLiteral("paperplane.fill"));
    else
        m_post->setLabel(QStringLiteral("发送留言 / Post"), QStringLiteral("paperplane.fill"));
    m_post->setEnabled(m_state.canPost());
    m_feedback->setText(board.feedback().value_or(QString()));
    m_feedback->setVisible(board.feedback().has_value());
    refreshMessages();
}

void CommunityDiscussionPanel::refreshMessages() {
    const CommunityMessageStore& board = m_state.board();
    const QList<CommunityMessage> visible = board.visibleMessages();
    // Messages win over loading: while a reload runs with messages already present, the list
    // stays, and the spinner shows only when there is nothing to list.
    const Area area = !visible.isEmpty() ? Area::list : board.isLoading() ? Area::loading : Area::empty;
    // `m_area` starts as `none`, which this choice never produces, so the first call always builds
    // a body; later calls rebuild only when the area changes.
    if (area != m_area) {
        m_area = area;
        // Deleting the old body takes its children with it, and every pointer into it is cleared,
        // so the accessors return null for whatever no longer shows.
        delete m_messageBody;
        m_messageBody = m_loading = m_empty = nullptr;
        m_list = nullptr;
        switch (area) {
        case Area::loading: m_messageBody = m_loading = makeLoadingRow(); break;
        case Area::empty: m_messageBody = m_empty = makeEmptyState(); break;
        case Area::list:
        case Area::none:
            m_list = new CommunityMessageList(m_palette, this);
            // Report and block requests pass straight through to the state, which carries them
            // out.
            connect(m_list, &CommunityMessageList::reportRequested, this,
                    [this](const CommunityMessage& message, CommunityReportReason reason) { m_state.report(message, reason); });
            connect(m_list, &CommunityMessageList::blockRequested, this,
                    [this](const QString& authorKey) { m_state.blockAuthor(authorKey); });
            m_messageBody = m_list;
            break;
        }
        m_messageSlot->addWidget(m_messageBody);
    }
    // A kept list is refreshed in place with the current messages rather than rebuilt.
    if (m_list) m_list->setMessages(visible);
}

QWidget* CommunityDiscussionPanel::makeLoadingRow() {
    auto* body = new QWidget(this);
    body->setObjectName("discussionLoading");
    body->setMinimumHeight(100);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(new ProgressMark(ProgressMark::Style::spokes, m_palette.secondaryText(), body));
    row->addWidget(communityLabel(QStringLiteral("正在加载交流内容 / Loading discussion"), textStyleFont(TextStyle::caption),
                                  m_palette.secondaryText(), body));
    row->addStretch(1);
    return body;
}

QWidget* CommunityDiscussionPanel::makeEmptyState() {
    auto* body = new QWidget(this);
    body->setObjectName("discussionEmpty");
    body->setMinimumHeight(120);
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addStretch(1);
    stack->addWidget(new SymbolView(QStringLiteral("bubble.left.and.bubble.right"), m_palette.secondaryText(), {24, 24}, 20,
                                    body),
                     0, Qt::AlignHCenter);
    stack->addWidget(communityLabel(QStringLiteral("还没有留言，来发第一条吧 / No posts yet"), textStyleFont(TextStyle::callout),
                                    m_palette.secondaryText(), body),
                     0, Qt::AlignHCenter);
    stack->addStretch(1);
    return body;
}

// Zero while the loading row or empty state shows, since `m_list` is null then.
int CommunityDiscussionPanel::messageCount() const { return m_list ? m_list->count() : 0; }
