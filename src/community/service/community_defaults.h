#pragma once

#include <QString>
#include <QStringList>

class UserDefaults;

// The community's entries in the user defaults.
namespace CommunityDefaults {

inline constexpr const char* installationIdentifierKey = "brannock_community_installation_identifier";
inline constexpr const char* clientIdentifierKey = "brannock_community_client_identifier";
inline constexpr const char* blockedAuthorsKey = "brannock_community_blocked_authors";
inline constexpr const char* seenReceivedGiftsPrefix = "brannock_seen_received_gifts_";
// The seen-gift list keeps at most this many ids.
inline constexpr int seenReceivedGiftsCapacity = 200;

// The texts of the array stored under `key`; items of another type are
// skipped, and a missing entry or one of another type reads as empty.
QStringList textList(const UserDefaults& defaults, const QString& key);

// The identifier stored under `key`. When it is missing or empty a new
// random UUID (lower case, with hyphens) is stored there first.
QString identifier(UserDefaults& defaults, const QString& key);

// The key of an account's seen-gift list. The id is percent-encoded (plain
// letters, digits and "-._~" stay as they are), so no id can name another
// entry of the store.
QString seenReceivedGiftsKey(const QString& accountId);

// The seen-gift list to store: the received ids first, in order, then the
// earlier list; repeats dropped, at most seenReceivedGiftsCapacity ids.
QStringList mergedSeenReceivedGifts(const QStringList& receivedIds, const QStringList& earlier);

}  // namespace CommunityDefaults
