#pragma once

#include "community/service/community_records.h"
#include "community/service/shuihu_card_definition.h"
#include "community/service/shuihu_records.h"

#include <QList>
#include <QString>

#include <optional>

// What the gift form holds and what it allows. The page keeps one; the
// account store checks everything again when the gift is sent.
struct CommunityGiftForm {
    // Gift amounts a user may choose (the stepper's range) and its step.
    static constexpr qint64 minimumPoints = 1;
    static constexpr qint64 maximumPoints = 1000000;
    static constexpr qint64 stepperStep = 100;

    QString recipient;  // as typed
    CommunityGiftType type = CommunityGiftType::points;
    QString points = QStringLiteral("100");  // as typed
    qint64 selectedCardID = 1;

    // The recipient without surrounding whitespace and newlines.
    QString trimmedRecipient() const { return recipient.trimmed(); }
    // The integer of `points`, else 0 (see communityParsedGiftPoints).
    qint64 parsedPoints() const;

    // Whether the Send button is enabled, given the account's state.
    bool canSend(bool isSendingGift, const std::optional<CommunityAccount>& account,
                 const std::optional<ShuihuCollectionStatus>& shuihuStatus) const;
    // The dialog's confirm button.
    QString confirmationTitle() const;
    // Keeps the selection on an owned card; true when it moved.
    bool syncSelectedCard(const std::optional<ShuihuCollectionStatus>& shuihuStatus);

    // The stepper shows the amount clamped into range; a step writes back.
    qint64 stepperValue() const;
    void stepPoints(int steps);
};

// The whole text as a base-10 integer with an optional leading sign; no
// blanks, no other characters, within 64 bits. Anything else gives 0.
qint64 communityParsedGiftPoints(const QString& text);

// The owned cards (at least one copy), in table order.
QList<ShuihuCardDefinition> communityGiftableCards(const std::optional<ShuihuCollectionStatus>& shuihuStatus);
// One entry of the card picker: "#12 入云龙 · 公孙胜 ×2".
QString communityGiftCardPickerText(const ShuihuCardDefinition& card, const ShuihuCollectionStatus& shuihuStatus);

// Symbol, title and detail of a gift-history row.
QString communityLedgerEntryIcon(const CommunityLedgerEntry& entry);
QString communityLedgerEntryTitle(const CommunityLedgerEntry& entry);
QString communityLedgerEntryDetail(const CommunityLedgerEntry& entry);

// The received-gift alert: one line per gift, at most five, then a count of
// the rest.
QString communityGiftNoticeLine(const CommunityLedgerEntry& entry);
QString communityGiftNoticeMessage(const CommunityGiftNotice& notice);
