/*
 * Keeps one pending request id per account and channel, keyed by both joined with a newline. The
 * id is reused while the same action repeats and dropped only when settled with that same id.
 */
#include "community/service/unknown_outcome.h"

#include <QUuid>

QString PendingRequestIDs::slot(const QString& accountID, const QString& channel) {
    return accountID + u'\n' + channel;
}

QString PendingRequestIDs::requestID(const QString& accountID, const QString& channel, const QString& action) {
    Entry& entry = m_entries[slot(accountID, channel)];
    if (entry.requestID.isEmpty() || entry.action != action)
        entry = {action, QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()};
    return entry.requestID;
}

void PendingRequestIDs::settle(const QString& accountID, const QString& channel, const QString& requestID) {
    const auto it = m_entries.constFind(slot(accountID, channel));
    // A stale id leaves a newer attempt's entry in place.
    if (it != m_entries.constEnd() && it->requestID == requestID) m_entries.erase(it);
}
