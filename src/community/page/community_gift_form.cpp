/*
 * Decides whether a gift can be sent and builds the texts shown around gifts: the confirm button,
 * the card picker entries, the history rows and the received-gift alert. `canSend` takes the
 * account and collection state from outside, and checks either that the selected card is in the
 * collection with copies or that the typed points fit the balance and the cap. The typed points
 * pass through `communityParsedGiftPoints`, which the stepper also uses before clamping.
 * `syncSelectedCard` moves the selection to the first owned card in table order whenever the
 * current one is not owned.
 */
#include "community/page/community_gift_form.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// "#" and the id when it names no hero.
QString cardName(qint64 cardID) {
    // An id with no definition falls back to "#" and the number, e.g. 205 gives "#205".
    if (const auto card = ShuihuCardDefinition::forCardId(cardID)) return card->name;
    return QStringLiteral("#") + QString::number(cardID);
}

// |amount| without overflow at the most negative value.
QString magnitude(qint64 amount) {
    // Negation is done in unsigned arithmetic, which wraps modulo 2^64: for -5, 0 - (2^64 - 5)
    // wraps to 5.
    const quint64 value = amount < 0 ? quint64(0) - quint64(amount) : quint64(amount);
    return QString::number(value);
}

}  // namespace

qint64 communityParsedGiftPoints(const QString& text) {
    // Anchored to the whole text: "$" alone would also match before a
    // final line feed and let "100\n" through.
    static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    // The pattern rejects text such as " 100", "1e3" or "0x10". Text like "9223372036854775808"
    // does match it, but `toLongLong` then reports failure, so it also gives 0.
    if (!integer.match(text).hasMatch()) return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

qint64 CommunityGiftForm::parsedPoints() const { return communityParsedGiftPoints(points); }

bool CommunityGiftForm::canSend(bool isSendingGift, const std::optional<CommunityAccount>& account,
                                const std::optional<ShuihuCollectionStatus>& shuihuStatus) const {
    // A blank or whitespace-only recipient, or a gift already being sent, disables Send for both
    // gift types.
    if (trimmedRecipient().isEmpty() || isSendingGift) return false;
    if (type == CommunityGiftType::card) {
        // Card gifts need a loaded collection; the first entry with the selected id decides, and
        // an id missing from the collection means no.
        if (!shuihuStatus) return false;
        for (const ShuihuCollectionEntry& entry : shuihuStatus->collection)
            if (entry.cardId == selectedCardID) return entry.copies > 0;
        return false;
    }
    const qint64 amount = parsedPoints();
    // Unparsable text parses to 0, so it fails the same test as zero or negative amounts.
    if (amount <= 0 || !account) return false;
    // The cap is the smaller of balance and maximum: balance 500 rejects 600; balance 2,000,000
    // rejects 1,000,001.
    return amount <= std::min(account->pointsBalance, maximumPoints);
}

QString CommunityGiftForm::confirmationTitle() const {
    if (type == CommunityGiftType::card)
        return QStringLiteral("赠送 ") + cardName(selectedCardID) + QStringLiteral(" 给 ") + trimmedRecipient() +
               QStringLiteral(" / Send Card");
    // Shows the parsed number, so typed "+050" reads as 50.
    return QStringLiteral("赠送 ") + QString::number(parsedPoints()) + QStringLiteral(" 积分给 ") + trimmedRecipient() +
           QStringLiteral(" / Send Points");
}

bool CommunityGiftForm::syncSelectedCard(const std::optional<ShuihuCollectionStatus>& shuihuStatus) {
    const QList<ShuihuCardDefinition> giftable = communityGiftableCards(shuihuStatus);
    // With no owned card the selection is left as it is, and false is returned.
    if (giftable.isEmpty()) return false;
    for (const ShuihuCardDefinition& card : giftable)
        if (card.rank == selectedCardID) return false;
    // Picks the first owned card in table order.
    selectedCardID = giftable.first().rank;
    return true;
}

// "abc" parses to 0 and shows as 1; "5000000" shows as 1000000.
qint64 CommunityGiftForm::stepperValue() const { return std::clamp(parsedPoints(), minimumPoints, maximumPoints); }

void CommunityGiftForm::stepPoints(int steps) {
    // Steps start from the clamped value and rewrite the text: "abc" plus one step gives "101";
    // "999950" plus one gives "1000000".
    const qint64 next = std::clamp(stepperValue() + steps * stepperStep, minimumPoints, maximumPoints);
    points = QString::number(next);
}

QList<ShuihuCardDefinition> communityGiftableCards(const std::optional<ShuihuCollectionStatus>& shuihuStatus) {
    QList<ShuihuCardDefinition> giftable;
    if (!shuihuStatus) return giftable;
    for (const ShuihuCardDefinition& card : ShuihuCardDefinition::all())
        if (shuihuStatus->owns(card.rank)) giftable.append(card);
    return giftable;
}

QString communityGiftCardPickerText(const ShuihuCardDefinition& card, const ShuihuCollectionStatus& shuihuStatus) {
    return QStringLiteral("#") + QString::number(card.rank) + QLatin1Char(' ') + card.nickname + QStringLiteral(" · ") +
           card.name + QStringLiteral(" ×") + QString::number(shuihuStatus.copies(card.rank));
}

QString communityLedgerEntryIcon(const CommunityLedgerEntry& entry) {
    const bool received = entry.isReceivedGift();
    // Any kind containing "card" gets the stack symbols; the direction comes from
    // `isReceivedGift`.
    if (entry.kind.contains(QLatin1String("card")))
        return received ? QStringLiteral("rectangle.stack.badge.plus") : QStringLiteral("rectangle.stack.badge.minus");
    return received ? QStringLiteral("arrow.down") : QStringLiteral("arrow.up");
}

QString communityLedgerEntryTitle(const CommunityLedgerEntry& entry) {
    const QString peer = entry.peerNickname.value_or(QStringLiteral("—"));
    if (entry.isReceivedGift())
        return QStringLiteral("收到 ") + peer + QStringLiteral(" 的赠送 / Received from ") + peer;
    return QStringLiteral("赠送给 ") + peer + QStringLiteral(" / Sent to ") + peer;
}

QString communityLedgerEntryDetail(const CommunityLedgerEntry& entry) {
    // Points are shown without their sign, e.g. -300 reads "300 积分 / points"; the title carries
    // the direction.
    if (!entry.cardId) return magnitude(entry.amount) + QStringLiteral(" 积分 / points");
    if (const auto card = ShuihuCardDefinition::forCardId(*entry.cardId))
        return QStringLiteral("#") + QString::number(card->rank) + QLatin1Char(' ') + card->nickname +
               QStringLiteral(" · ") + card->name;
    // An id with no definition still names the id in both languages.
    const QString id = QString::number(*entry.cardId);
    return QStringLiteral("水浒卡 #") + id + QStringLiteral(" / Shuihu card #") + id;
}

QString communityGiftNoticeLine(const CommunityLedgerEntry& entry) {
    const QString peer = entry.peerNickname.value_or(QStringLiteral("Kestova用户 / Kestova user"));
    if (entry.cardId) {
        const QString name = cardName(*entry.cardId);
        return peer + QStringLiteral(" 赠送了 ") + name + QStringLiteral(" / sent ") + name;
    }
    // Unlike the history detail, the amount keeps its sign here.
    const QString amount = QString::number(entry.amount);
    return peer + QStringLiteral(" 赠送了 ") + amount + QStringLiteral(" 积分 / sent ") + amount + QStringLiteral(" points");
}

QString communityGiftNoticeMessage(const CommunityGiftNotice& notice) {
    constexpr qsizetype shown = 5;
    QStringList lines;
    // At most five lines; with eight entries the alert shows five, then "另有 3 份赠送 / 3 more gifts".
    for (qsizetype i = 0; i < std::min(shown, notice.entries.size()); ++i)
        lines.append(communityGiftNoticeLine(notice.entries[i]));
    if (notice.entries.size() > shown) {
        const QString more = QString::number(notice.entries.size() - shown);
        lines.append(QStringLiteral("另有 ") + more + QStringLiteral(" 份赠送 / ") + more + QStringLiteral(" more gifts"));
    }
    return lines.join(QLatin1Char('\n'));
}
