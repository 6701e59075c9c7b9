#include "community/page/community_discussion_panel.h"

#include "community/page/community_controls.h"
#include "community/page/community_panel.h"
#include "community/service/community_message_store.h"
#include "platform/ui/progress_mark.h"
#include "platform/ui/symbols.h"
#include "platform/ui/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString reasonLabel(CommunityReportReason reason) {
    switch (reason) {
    case CommunityReportReason::spam: return QStringLiteral("垃圾信息 / Spam");
    case CommunityReportReason::harassment: return QStringLiteral("骚扰或仇恨 / Harassment");
    case CommunityReportReason::personalInformation: return QStringLiteral("个人信息 / Personal information");
    case CommunityReportReason::scam: return QStringLiteral("诈骗或引流 / Scam or solicitation");
    case CommunityReportReason::other: return QStringLiteral("其他 / Other");
    }
    return {};
}

// A rounded box on the field fill with the palette's outline, 10 inside.
class FieldBox final : public QWidget {
public:
    FieldBox(const CommunityPalette& palette, double fillOpacity, QWidget* parent)
        : QWidget(parent), m_fill(communityFaded(palette.fieldFill(), fillOpacity)), m_outline(palette.outline()) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_outline, 1));
        p.setBrush(m_fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    QColor m_fill;
    QColor m_outline;
};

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
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    QPalette colours = m_editor->palette();
    colours.setColor(QPalette::Text, palette.primaryText());
    m_editor->setPalette(colours);
    m_editor->setTabChangesFocus(true);
    fieldLayout->addWidget(m_editor);
    field->setMinimumHeight(kEditorMinimumHeight);
    field->setMaximumHeight(kEditorMaximumHeight);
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
    connect(m_post, &QPushButton::clicked, this, [this] { m_state.postDraft(); });
    row->addWidget(m_post);
    composer->addLayout(row);
    stack->addLayout(composer);

    m_feedback = new CommunityFeedback(QString(), CommunityPalette::gold(), this);
    m_feedback->setObjectName("discussionFeedback");
    stack->addWidget(m_feedback);

    m_messageSlot = new QVBoxLayout;
    m_messageSlot->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(m_messageSlot);

    connect(&m_state.board(), &CommunityMessageStore::changed, this, &CommunityDiscussionPanel::refresh);
    connect(&m_state, &CommunityPageState::changed, this, &CommunityDiscussionPanel::refresh);
    refresh();
}

void CommunityDiscussionPanel::refresh() {
    const CommunityMessageStore& board = m_state.board();
    if (m_editor->toPlainText() != m_state.draft()) {
        const QSignalBlocker quiet(m_editor);
        m_editor->setPlainText(m_state.draft());
        m_editor->moveCursor(QTextCursor::End);
    }
    m_counter->setText(m_state.draftCounterText());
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
    const Area area = !visible.isEmpty() ? Area::list : board.isLoading() ? Area::loading : Area::empty;
    if (area == m_area && visible == m_shown) return;
    m_area = area;
    m_shown = visible;
    delete m_messageBody;
    m_loading = m_empty = nullptr;
    m_rows.clear();
    m_messageBody = new QWidget(this);
    auto* stack = new QVBoxLayout(m_messageBody);
    stack->setContentsMargins(0, 0, 0, 0);
    switch (area) {
    case Area::loading: {
        m_loading = m_messageBody;
        m_messageBody->setObjectName("discussionLoading");
        m_messageBody->setMinimumHeight(100);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch(1);
        row->addWidget(new ProgressMark(ProgressMark::Style::spokes, m_palette.secondaryText(), m_messageBody));
        row->addWidget(communityLabel(QStringLiteral("正在加载交流内容 / Loading discussion"),
                                      textStyleFont(TextStyle::caption), m_palette.secondaryText(), m_messageBody));
        row->addStretch(1);
        stack->addLayout(row);
        break;
    }
    case Area::empty:
        m_empty = m_messageBody;
        m_messageBody->setObjectName("discussionEmpty");
        m_messageBody->setMinimumHeight(120);
        stack->setSpacing(8);
        stack->addStretch(1);
        stack->addWidget(new SymbolView(QStringLiteral("bubble.left.and.bubble.right"), m_palette.secondaryText(),
                                                 {24, 24}, 20, m_messageBody),
                         0, Qt::AlignHCenter);
        stack->addWidget(communityLabel(QStringLiteral("还没有留言，来发第一条吧 / No posts yet"),
                                        textStyleFont(TextStyle::callout), m_palette.secondaryText(), m_messageBody),
                         0, Qt::AlignHCenter);
        stack->addStretch(1);
        break;
    case Area::list:
    case Area::none:
        m_messageBody->setObjectName("discussionMessages");
        stack->setSpacing(8);
        for (const CommunityMessage& message : visible) {
            QWidget* row = makeRow(message, m_messageBody);
            stack->addWidget(row);
            m_rows.append(row);
        }
        break;
    }
    m_messageSlot->addWidget(m_messageBody);
}

QWidget* CommunityDiscussionPanel::makeRow(const CommunityMessage& message, QWidget* parent) {
    auto* row = new FieldBox(m_palette, 0.72, parent);
    row->setObjectName("discussionRow");
    row->setProperty("messageId", message.id);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    auto* avatar = new CommunityAvatar(message.displayName(), CommunityPalette::green(), 30, row);
    avatar->setObjectName("avatar");
    layout->addWidget(avatar, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* name = communityLabel(message.displayName(), textStyleFont(TextStyle::callout, QFont::DemiBold),
                                m_palette.primaryText(), row);
    name->setObjectName("name");
    header->addWidget(name);
    auto* when = new CommunityElapsedLabel(message.createdAt, row);
    when->setObjectName("createdAt");
    when->setFont(textStyleFont(TextStyle::caption2));
    QPalette colours = when->palette();
    colours.setColor(QPalette::WindowText, m_palette.secondaryText());
    when->setPalette(colours);
    header->addWidget(when);
    header->addStretch(1);

    auto* more = new QToolButton(row);
    more->setObjectName("rowMenu");
    more->setIcon(symbolIcon(QStringLiteral("ellipsis"), m_palette.secondaryText()));
    more->setAutoRaise(true);
    more->setFixedWidth(18);
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                       "QToolButton::menu-indicator { image: none; width: 0px; }"));
    auto* menu = new QMenu(more);
    QMenu* reports = menu->addMenu(QStringLiteral("举报 / Report"));
    for (CommunityReportReason reason : allCommunityReportReasons) {
        QAction* action = reports->addAction(reasonLabel(reason));
        connect(action, &QAction::triggered, this, [this, message, reason] { m_state.report(message, reason); });
    }
    QAction* block = menu->addAction(QStringLiteral("屏蔽此用户 / Block user"));
    block->setObjectName("blockUser");
    const QString authorKey = message.authorKey;
    // Blocking rebuilds the list, which deletes this row and its menu; the
    // block waits until the menu has finished with its action.
    connect(block, &QAction::triggered, this, [this, authorKey] {
        QMetaObject::invokeMethod(this, [this, authorKey] { m_state.blockAuthor(authorKey); }, Qt::QueuedConnection);
    });
    more->setMenu(menu);
    header->addWidget(more);
    column->addLayout(header);

    auto* text = communityLabel(message.text, textStyleFont(TextStyle::callout), m_palette.primaryText(), row);
    text->setObjectName("text");
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    layout->addLayout(column, 1);
    return row;
}

QMenu* CommunityDiscussionPanel::rowMenu(QWidget* row) {
    auto* button = row->findChild<QToolButton*>(QStringLiteral("rowMenu"));
    return button ? button->menu() : nullptr;
}
