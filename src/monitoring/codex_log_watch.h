#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

// Watches the folders of a Codex sessions tree through inotify, so that a
// read learns what changed since the last one without listing the tree.
//
// Only folders are watched: the kernel reports changes to the items of a
// watched folder through the folder's watch. Changes it cannot report (to a
// file reached through a link, or made through another hard link or another
// machine) are left to the reader's periodic full pass.
class CodexLogWatch {
public:
    CodexLogWatch();
    ~CodexLogWatch();
    CodexLogWatch(const CodexLogWatch&) = delete;
    CodexLogWatch& operator=(const CodexLogWatch&) = delete;

    // What happened since the last call of takeChanges.
    struct Changes {
        // Items were added, removed or renamed, a watched folder moved or
        // went, or events were lost: the tree must be walked again.
        bool rescan = false;
        // Items (a watched folder's path, "/" and the item's name) that were
        // written, truncated or changed status.
        std::unordered_set<std::string> items;
        bool any() const { return rescan || !items.empty(); }
    };

    // Watches `folder` (its items, not its subfolders' items). False when it
    // cannot: inotify is unavailable, the user's watches are used up, or the
    // folder is gone. Watching a folder twice is harmless.
    bool watchFolder(const std::string& folder);

    // Stops every watch; events still queued are dropped.
    void clear();

    // Whether folders on the file system of `folder` report changes made
    // elsewhere; network and user-space file systems do not.
    static bool reportsAllChanges(const std::string& folder);

    // Drains the events queued since the last call, without blocking.
    Changes takeChanges();

private:
    void open();

    int m_fd = -1;
    std::unordered_map<int, std::string> m_folders; // by watch descriptor
};
