#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <optional>

// Recovering from a point-changing request whose outcome is unknown.
//
// A request that changes points (a draw, a spider start, deal or undo, a
// gift, a post) has an unknown outcome when it failed after it may have
// reached the service: a time-out, a transfer that broke after sending, a
// reply cut off or unreadable, or a session that changed while it ran. The
// service may have carried it out. Its page then shows `unknownOutcomeText`,
// reads the service's state again at once and shows that. While that state
// does not show the outcome, doing the same thing again sends the same
// request id, so that the service's idempotency answers with the first
// result instead of charging a second time. Once it shows the action done,
// the id is settled: doing the same thing again is a new action.

inline constexpr const char* unknownOutcomeText = "结果未确认，正在同步 / Result not confirmed, syncing";

// The request ids of actions whose outcome is not known yet. One per
// account and channel: a channel is where actions follow one another (the
// Shuihu draws, an anime or drama collection's draws, the spider game, gifts,
// posts). Held in memory for the life of the process.
class PendingRequestIDs final {
public:
    // The id to send for `action` in `channel` of `accountID`. `action` names
    // what is asked and the service's state it is asked from (a draw from
    // "3 draws used today", a gift of 50 points to bob), so the same text
    // means the same request. When the last attempt in the channel was that
    // same action, its id is given again; otherwise a new one (a lowercased
    // UUID), which replaces it. The id is held until `settle`.
    QString requestID(const QString& accountID, const QString& channel, const QString& action);
    // The attempt with `requestID` came to a known end (the service answered
    // or refused, or a re-read shows it done): the next attempt gets a new id.
    void settle(const QString& accountID, const QString& channel, const QString& requestID);

private:
    struct Entry {
        QString action;
        QString requestID;
    };
    static QString slot(const QString& accountID, const QString& channel);
    QHash<QString, Entry> m_entries;
};

// Whether `after`, a list of records re-read after an action whose outcome
// was unknown, shows that action done: it holds a record for which
// `isTheAction` holds that is not among `before` (the list as it was when
// the action was sent), and no older than the newest of those. An older one
// is an earlier record that the re-read reached further back for, not the
// action's. `Record` has `id` and `createdAt`.
template <typename Record, typename Predicate>
bool showsNewRecord(const QList<Record>& before, const QList<Record>& after, Predicate isTheAction) {
    QSet<QString> known;
    QDateTime newest;
    for (const Record& r : before) {
        known.insert(r.id);
        if (!newest.isValid() || r.createdAt > newest) newest = r.createdAt;
    }
    return std::any_of(after.begin(), after.end(), [&](const Record& r) {
        return !known.contains(r.id) && (!newest.isValid() || r.createdAt >= newest) && isTheAction(r);
    });
}

// The card one draw added, read from the collection before and after it: the
// same service day, exactly one draw more, and exactly one card with one copy
// more (its entry after the draw; it is new when that copy is its first).
// None when the two statuses show anything else. `Entry` has `cardId` and
// `copies`.
template <typename Entry>
std::optional<Entry> cardAddedByOneDraw(const QString& dayBefore, qint64 drawsBefore, const QList<Entry>& before,
                                        const QString& dayAfter, qint64 drawsAfter, const QList<Entry>& after) {
    if (dayBefore != dayAfter || drawsAfter != drawsBefore + 1) return std::nullopt;
    const auto copiesIn = [](const QList<Entry>& entries, qint64 cardId) {
        qint64 copies = 0;
        for (const Entry& e : entries)
            if (e.cardId == cardId) copies += e.copies;
        return copies;
    };
    std::optional<Entry> added;
    for (const Entry& e : after) {
        const qint64 gained = copiesIn(after, e.cardId) - copiesIn(before, e.cardId);
        if (gained == 0) continue;
        if (gained != 1 || (added && added->cardId != e.cardId)) return std::nullopt;
        added = e;
    }
    // A card that lost copies (given away meanwhile) makes the reading unsure.
    for (const Entry& e : before)
        if (copiesIn(after, e.cardId) < copiesIn(before, e.cardId)) return std::nullopt;
    return added;
}
