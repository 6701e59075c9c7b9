/*
 * Builds the gift centre: a signed-out note, or a form for sending points or Shuihu cards beside a
 * list of recent gift history. Every account or page-state change runs `refresh`, which rebuilds
 * the whole body when sign-in flips. It then copies the gift form's values onto the widgets and
 * updates the Send button and its feedback. `refreshTypeControls` swaps the block under the
 * recipient field between a points entry with stepper and balance, a card picker, and a "no cards"
 * note. `refreshHistory` rebuilds the history rows only when the entries shown differ. Widgets
 * only report user edits to the state, and the state's values flow back through `refresh`.
 */
#include "community/page/community_gift_center.h"

#include "community/page/community_controls.h"
#include "community/page/community_panel.h"
#include "community/service/community_account_store.h"
#include "platform/ui/progress_mark.h"
#include "platform/ui/text_styles.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// `m_signedIn` is taken from the account before `rebuild`, so the first body already matches, and
// `refresh` only rebuilds on a later flip.
CommunityGiftCenter::CommunityGiftCenter(CommunityPageState& state, const CommunityPalette& palette, QWidget* parent)
    : QWidget(parent), m_state(state), m_palette(palette), m_signedIn(state.account().isSignedIn()) {
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    rebuild();
    connect(&m_state.account(), &CommunityAccountStore::changed, this, &CommunityGiftCenter::refresh);
    connect(&m_state, &CommunityPageState::changed, this, &CommunityGiftCenter::refresh);
    refresh();
}

void CommunityGiftCenter::rebuild() {
    // Deleting the body deletes every widget below it, so every pointer into it is cleared next;
    // otherwise later refreshes would touch freed widgets.
    delete m_body;
    m_form = nullptr;
    m_type = nullptr;
    m_recipient = m_points = nullptr;
    m_typeSlot = nullptr;
    m_typeControls = nullptr;
    // Clearing the shown type makes the next `refreshTypeControls` build the type block afresh.
    m_typeShown.reset();
    m_cardPicker = nullptr;
    m_cardEntries.clear();
    m_noCards = nullptr;
    m_stepper = nullptr;
    m_balance = nullptr;
    m_send = nullptr;
    m_feedback = nullptr;
    m_historySlot = nullptr;
    m_historyBody = m_historyProgress = m_historyEmpty = nullptr;
    m_historyRows.clear();
    m_historyDividers = 0;
    // With the flag false, the next `refreshHistory` builds rows even when the entries equal the
    // ones shown before the rebuild.
    m_historyBuilt = false;
    if (!m_signedIn) {
        m_body = makeSignedOut();
    } else {
        m_body = new QWidget(this);
        m_body->setObjectName("giftSignedIn");
        auto* columns = new QHBoxLayout(m_body);
        columns->setContentsMargins(0, 0, 0, 0);
        columns->setSpacing(18);
        // The form keeps its natural width (300 to 380) at the top, while the history column takes
        // all the remaining width.
        m_form = makeForm();
        columns->addWidget(m_form, 0, Qt::AlignTop);
        columns->addWidget(new HairlineDivider(m_palette.outline(), Qt::Vertical, m_body));
        columns->addWidget(makeHistoryColumn(), 1, Qt::AlignTop);
    }
    m_stack->addWidget(m_body);
}

QWidget* CommunityGiftCenter::makeSignedOut() {
    auto* body = new QWidget(this);
    body->setObjectName("giftSignedOut");
    body->setMinimumHeight(74);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new SymbolView(QStringLiteral("gift"), m_palette.secondaryText(), {18, 18}, 16, body));
    row->addWidget(communityLabel(QStringLiteral("登录后可赠送和接收积分与卡牌 / Sign in to send and receive gifts"),
                                  textStyleFont(TextStyle::callout), m_palette.secondaryText(), body),
                   1);
    return body;
}

QWidget* CommunityGiftCenter::makeForm() {
    auto* form = new QWidget(m_body);
    form->setObjectName("giftForm");
    form->setMinimumWidth(300);
    form->setMaximumWidth(380);
    auto* stack = new QVBoxLayout(form);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);

    m_type = new CommunitySegmentedPicker({{QStringLiteral("积分 / Points"), QStringLiteral("sparkles")},
                                           {QStringLiteral("水浒卡 / Card"), QStringLiteral("rectangle.stack.fill")}},
                                          m_palette, form);
    m_type->setObjectName("giftType");
    m_type->setAccessibleName(QStringLiteral("赠送类型 / Gift type"));
    // Segment 1 is cards and any other index is points, matching the order the options were given
    // in.
    connect(m_type, &CommunitySegmentedPicker::chosen, this, [this](int index) {
        m_state.setGiftType(index == 1 ? CommunityGiftType::card : CommunityGiftType::points);
    });
    stack->addWidget(m_type);

    m_recipient = new QLineEdit(form);
    m_recipient->setObjectName("giftRecipient");
    m_recipient->setPlaceholderText(QStringLiteral("对方昵称 / Recipient nickname"));
    styleCommunityTextField(m_recipient, m_palette);
    // `textEdited` fires only for typing, not for `setText` in `refresh`, so writing the state's
    // value back does not loop into the state again.
    connect(m_recipient, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.setGiftRecipient(text); });
    // Return in the recipient field asks for the same confirmation as the Send button.
    connect(m_recipient, &QLineEdit::returnPressed, this, [this] { m_state.requestGiftConfirmation(); });
    stack->addWidget(m_recipient);

    // This slot keeps the type-specific controls between the recipient field and Send; they are
    // replaced as a whole when the type changes.
    m_typeSlot = new QVBoxLayout;
    m_typeSlot->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(m_typeSlot);

    m_send = new CommunityButton(CommunityButton::Style::prominent, m_palette, m_palette.accent(), form);
    m_send->setObjectName("giftSend");
    m_send->setLabel(QStringLiteral("赠送 / Send Gift"), QStringLiteral("gift.fill"));
    connect(m_send, &QPushButton::clicked, this, [this] { m_state.requestGiftConfirmation(); });
    stack->addWidget(m_send, 0, Qt::AlignLeft);

    // Green here is only a start; `refresh` sets the tint to red or green from the account's error
    // flag each time.
    m_feedback = new CommunityFeedback(QString(), m_palette.greenText(), form);
    m_feedback->setObjectName("giftFeedback");
    stack->addWidget(m_feedback);
    stack->addStretch(1);
    return form;
}

QWidget* CommunityGiftCenter::makeHistoryColumn() {
    auto* column = new QWidget(m_body);
    column->setObjectName("giftHistory");
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(9);
    auto* header = new QHBoxLayout;
    header->addWidget(communitySymbolLabel(QStringLiteral("clock.arrow.circlepath"), QStringLiteral("赠送记录 / Gift History"),
                                           textStyleFont(TextStyle::subheadline, QFont::DemiBold), m_palette.primaryText(),
                                           nullptr, column),
                      1);
    // The spinner in the header shows while the history loads, whether rows, the empty note or
    // nothing is below it.
    m_historyProgress = new ProgressMark(ProgressMark::Style::spokes, m_palette.secondaryText(), column);
    header->addWidget(m_historyProgress);
    stack->addLayout(header);
    m_historySlot = new QVBoxLayout;
    m_historySlot->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(m_historySlot);
    return column;
}

void CommunityGiftCenter::refresh() {
    const CommunityAccountStore& account = m_state.account();
    // A sign-in or sign-out swaps the whole body, since the signed-out note and the form share no
    // widgets.
    if (account.isSignedIn() != m_signedIn) {
        m_signedIn = account.isSignedIn();
        rebuild();
    }
    // Signed out, all form and history pointers are null, so nothing else may be touched.
    if (!m_signedIn) return;
    const CommunityGiftForm& gift = m_state.giftForm();
    m_type->setCurrent(gift.type == CommunityGiftType::card ? 1 : 0);
    // Setting the text only when it differs keeps the caret in place while the user types.
    if (m_recipient->text() != gift.recipient) m_recipient->setText(gift.recipient);
    refreshTypeControls();

    // Enabling comes from the state's `canSendGift`, while the label alone follows whether a gift
    // is being sent.
    m_send->setEnabled(m_state.canSendGift());
    if (account.isSendingGift())
        m_send->setBusyLabel(QStringLiteral("赠送中 / Sending"));
    else
        m_send->setLabel(QStringLiteral("赠送 / Send Gift"), QStringLiteral("gift.fill"));

    m_feedback->setVisible(account.giftFeedback().has_value());
    m_feedback->setText(account.giftFeedback().value_or(QString()));
    // Tint, text and visibility are set together, so a success notice after an error does not keep
    // the red.
    m_feedback->setTint(account.giftFeedbackIsError() ? m_palette.redText() : m_palette.greenText());
    refreshHistory();
}

void CommunityGiftCenter::refreshTypeControls() {
    const CommunityAccountStore& account = m_state.account();
    const CommunityGiftForm& gift = m_state.giftForm();
    const QList<ShuihuCardDefinition> giftable = communityGiftableCards(account.shuihuStatus());
    // Each entry pairs a card's rank, stored as the picker item's data, with its picker text, and
    // the list is rebuilt on every refresh to compare with the last one shown.
    QList<std::pair<qint64, QString>> entries;
    for (const ShuihuCardDefinition& card : giftable)
        entries.append({card.rank, communityGiftCardPickerText(card, *account.shuihuStatus())});
    // Only a change between having no giftable cards and having some forces a rebuild; for
    // example, sending the last card leaves `entries` empty while the last list had one, so the
    // picker gives way to the "no cards" note.
    const bool cardsChanged = gift.type == CommunityGiftType::card && entries.isEmpty() != m_cardEntries.isEmpty();

    // A change of type or of card availability replaces the whole block; otherwise the existing
    // widgets are only updated below.
    if (m_typeShown != gift.type || cardsChanged) {
        delete m_typeControls;
        m_cardPicker = nullptr;
        m_noCards = nullptr;
        m_points = nullptr;
        m_stepper = nullptr;
        m_balance = nullptr;
        // Clearing the remembered entries means a new picker always differs from them and is
        // filled below.
        m_cardEntries.clear();
        m_typeShown = gift.type;
        m_typeControls = new QWidget(m_form);
        auto* stack = new QVBoxLayout(m_typeControls);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(6);
        if (gift.type == CommunityGiftType::card) {
            if (entries.isEmpty()) {
                m_noCards = communitySymbolLabel(QStringLiteral("rectangle.stack.badge.minus"),
                                                 QStringLiteral("暂无可赠送的水浒卡 / No Shuihu cards available"),
                                                 textStyleFont(TextStyle::caption), m_palette.secondaryText(), nullptr,
                                                 m_typeControls);
                m_noCards->setObjectName("giftNoCards");
                m_noCards->setMinimumHeight(30);
                stack->addWidget(m_noCards);
            } else {
                m_cardPicker = new QComboBox(m_typeControls);
                m_cardPicker->setObjectName("giftCardPicker");
                m_cardPicker->setAccessibleName(QStringLiteral("选择卡牌 / Select card"));
                m_cardPicker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
                // `activated` fires only on the user's choice, and the rank stored as item data
                // becomes the selected card in the state.
                connect(m_cardPicker, &QComboBox::activated, this, [this](int index) {
                    m_state.setSelectedGiftCardID(m_cardPicker->itemData(index).toLongLong());
                });
                stack->addWidget(m_cardPicker);
            }
        } else {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            m_points = new QLineEdit(m_typeControls);
            m_points->setObjectName("giftPoints");
            m_points->setPlaceholderText(QStringLiteral("积分数量 / Points"));
            styleCommunityTextField(m_points, m_palette);
            // Digits only, after an optional plus sign (the amount reads it).
            m_points->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("\\+?[0-9]*")), m_points));
            // Only user edits reach the state; for example "+25" and "" pass the validator, but
            // "-3" and "1.5" are refused before they get here.
            connect(m_points, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.setGiftPoints(text); });
            connect(m_points, &QLineEdit::returnPressed, this, [this] { m_state.requestGiftConfirmation(); });
            row->addWidget(m_points, 1);
            m_stepper = new CommunityStepper(m_palette, m_typeControls);
            m_stepper->setObjectName("giftStepper");
            m_stepper->setToolTip(QStringLiteral("调整积分 / Adjust points"));
            connect(m_stepper, &CommunityStepper::stepped, this, [this](int direction) { m_state.stepGiftPoints(direction); });
            row->addWidget(m_stepper);
            stack->addLayout(row);
            // The balance line is filled by the update below, not here, so it also changes when
            // the balance changes without a rebuild.
            m_balance = communityLabel(QString(), textStyleFont(TextStyle::caption2), m_palette.secondaryText(),
                                       m_typeControls);
            m_balance->setObjectName("giftBalance");
            stack->addWidget(m_balance);
        }
        m_typeSlot->addWidget(m_typeControls);
    }

    // The items are rebuilt only when the list of cards changes, and the selection is set every
    // time; both are done with signals blocked so nothing reacts to these code-made changes.
    if (m_cardPicker) {
        if (entries != m_cardEntries) {
            const QSignalBlocker quiet(m_cardPicker);
            m_cardPicker->clear();
            for (const auto& [rank, text] : entries) m_cardPicker->addItem(text, rank);
            m_cardEntries = entries;
        }
        // `findData` gives -1 when the selected card is not among the items, which leaves the
        // picker showing no choice.
        const int index = m_cardPicker->findData(gift.selectedCardID);
        const QSignalBlocker quiet(m_cardPicker);
        m_cardPicker->setCurrentIndex(index);
    } else {
        // Remembering the entries without a picker lets the emptiness check notice cards becoming
        // available while the note shows.
        m_cardEntries = entries;
    }
    if (m_points) {
        if (m_points->text() != gift.points) m_points->setText(gift.points);
        // Without an account record the balance reads 0.
        const QString balance = QString::number(account.account() ? account.account()->pointsBalance : 0);
        m_balance->setText(QStringLiteral("可用 ") + balance + QStringLiteral(" 积分 / ") + balance +
                           QStringLiteral(" available"));
    }
}

void CommunityGiftCenter::refreshHistory() {
    const CommunityAccountStore& account = m_state.account();
    m_historyProgress->setVisible(account.isGiftHistoryLoading());
    // Only the first `shownHistoryEntries` entries of the account's history are listed.
    const QList<CommunityLedgerEntry> shown = account.giftHistory().mid(0, shownHistoryEntries);
    // Equal entries keep the existing rows, and with them their elapsed-time labels, instead of
    // recreating them on each refresh.
    if (m_historyBuilt && shown == m_historyShown) return;
    m_historyBuilt = true;
    m_historyShown = shown;
    delete m_historyBody;
    m_historyRows.clear();
    m_historyDividers = 0;
    m_historyEmpty = nullptr;
    // The body goes into the history column that owns the slot, and deleting it above removed the
    // previous rows with their dividers.
    m_historyBody = new QWidget(m_historySlot->parentWidget());
    auto* stack = new QVBoxLayout(m_historyBody);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // With no entries, the body itself is the empty note, so `m_historyEmpty` and `m_historyBody`
    // point at the same widget.
    if (shown.isEmpty()) {
        m_historyEmpty = m_historyBody;
        m_historyBody->setObjectName("giftHistoryEmpty");
        m_historyBody->setMinimumHeight(112);
        stack->setSpacing(7);
        stack->addStretch(1);
        stack->addWidget(new SymbolView(QStringLiteral("gift"), m_palette.secondaryText(), {18, 18}, 16,
                                                 m_historyBody),
                         0, Qt::AlignHCenter);
        stack->addWidget(communityLabel(QStringLiteral("暂无赠送记录 / No gift history yet"),
                                        textStyleFont(TextStyle::caption), m_palette.secondaryText(), m_historyBody),
                         0, Qt::AlignHCenter);
        stack->addStretch(1);
    } else {
        m_historyBody->setObjectName("giftHistoryRows");
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // A divider goes between rows, not before the first one, so three entries give three
            // rows and two dividers.
            if (i > 0) {
                stack->addWidget(new HairlineDivider(m_palette.outline(), Qt::Horizontal, m_historyBody));
                ++m_historyDividers;
            }
            QWidget* row = makeHistoryRow(shown[i], m_historyBody);
            stack->addWidget(row);
            m_historyRows.append(row);
        }
    }
    m_historySlot->addWidget(m_historyBody);
}

QWidget* CommunityGiftCenter::makeHistoryRow(const CommunityLedgerEntry& entry, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName("giftHistoryRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(10);
    // Received gifts are tinted green and all other entries use the accent colour, for both the
    // icon and its circle.
    const QColor tint = entry.isReceivedGift() ? CommunityPalette::green() : m_palette.accent();
    auto* icon = new SymbolView(communityLedgerEntryIcon(entry), tint, {24, 24}, 13, row);
    icon->setObjectName("icon");
    // The circle behind the icon is the same tint at 12% opacity.
    icon->setBackdrop(SymbolView::Backdrop::circle, withOpacity(tint, 0.12));
    layout->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Title and detail stay on one line each and are cut with an ellipsis, so long nicknames do
    // not widen the column.
    auto* title = communityLineLabel(communityLedgerEntryTitle(entry), textStyleFont(TextStyle::callout, QFont::Medium),
                                     m_palette.primaryText(), row);
    title->setObjectName("title");
    texts->addWidget(title);
    auto* detail = communityLineLabel(communityLedgerEntryDetail(entry), textStyleFont(TextStyle::caption2),
                                      m_palette.secondaryText(), row);
    detail->setObjectName("detail");
    texts->addWidget(detail);
    layout->addLayout(texts, 1);
    layout->addSpacing(8);
    // The time since the entry was created stays current through the shared ticker while the row
    // is shown.
    auto* when = new CommunityElapsedLabel(entry.createdAt, row);
    when->setObjectName("createdAt");
    when->setFont(textStyleFont(TextStyle::caption2));
    QPalette colours = when->palette();
    colours.setColor(QPalette::WindowText, m_palette.secondaryText());
    when->setPalette(colours);
    layout->addWidget(when);
    return row;
}
