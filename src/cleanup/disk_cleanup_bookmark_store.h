#pragma once

#include <QString>

#include <optional>

class UserDefaults;

// Keeps the home folder the user granted to the cleanup across launches, as
// its absolute path in the settings.
class DiskCleanupBookmarkStore final {
public:
    static constexpr char kKey[] = "diskCleanupAuthorizedFolderBookmark";

    explicit DiskCleanupBookmarkStore(UserDefaults& defaults) : m_defaults(defaults) {}

    // The granted folder, or none when nothing was granted or the folder no
    // longer exists. The entry is kept either way.
    std::optional<QString> load() const;

    // Grants `folder`, replacing an earlier grant. A folder that does not
    // exist, or a settings file that cannot be written, fails with the reason
    // in `errorDescription`, and the earlier grant stays.
    bool save(const QString& folder, QString* errorDescription = nullptr);

private:
    UserDefaults& m_defaults;
};
