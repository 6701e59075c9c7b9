/*
 * Keeps one non-blocking inotify descriptor and maps each watch descriptor to its folder's path.
 * takeChanges drains the queued events. Structural, self, ignored and overflow events become a
 * rescan flag, and content events on named items become full item paths. clear closes and reopens
 * the descriptor to drop all watches. If inotify_init1 fails, m_fd is -1, and later calls do
 * nothing or return false.
 */
#include "monitoring/codex_log_watch.h"

#include <cerrno>

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

constexpr uint32_t kStructure = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t kContent = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE;
// The watched folder itself was deleted or moved, or its file system was unmounted.
constexpr uint32_t kSelf = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

} // namespace

CodexLogWatch::CodexLogWatch() { open(); }

CodexLogWatch::~CodexLogWatch() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void CodexLogWatch::open() {
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

bool CodexLogWatch::watchFolder(const std::string& folder) {
    if (m_fd < 0)
        return false;
    // IN_ONLYDIR makes the call fail for a non-folder. Watching the same folder again yields the
    // same descriptor, so the map entry is simply overwritten.
    const int wd = ::inotify_add_watch(m_fd, folder.c_str(), kStructure | kContent | kSelf | IN_ONLYDIR);
    if (wd < 0)
        return false;
    m_folders[wd] = folder;
    return true;
}

void CodexLogWatch::clear() {
    // Closing drops every watch and every queued event at once.
    if (m_fd >= 0)
        ::close(m_fd);
    m_folders.clear();
    open();
}

bool CodexLogWatch::reportsAllChanges(const std::string& folder) {
    struct statfs info{};
    if (::statfs(folder.c_str(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x65735546: // FUSE
    case 0x01021997: // 9P
    case 0x00C36400: // Ceph
    case 0x5346414F: // AFS
        return false;
    default:
        return true;
    }
}

CodexLogWatch::Changes CodexLogWatch::takeChanges() {
    Changes changes;
    if (m_fd < 0)
        return changes;
    // Aligned so that each record can be read through an inotify_event pointer.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // EAGAIN: drained
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Advances before any check, so each continue moves on to the next record; len
            // includes the name's padding.
            at += ssize_t(sizeof(inotify_event) + event->len);
            // An overflow record has no usable watch descriptor, so it is handled before the
            // lookup.
            if (event->mask & IN_Q_OVERFLOW) {
                changes.rescan = true;
                continue;
            }
            const auto folder = m_folders.find(event->wd);
            // Sent when a watch ends, for example when its folder goes away.
            if (event->mask & IN_IGNORED) {
                if (folder != m_folders.end())
                    m_folders.erase(folder);
                changes.rescan = true;
                continue;
            }
            if (folder == m_folders.end())
                continue;
            // A content event without a name concerns the watched folder itself and is ignored.
            if (event->mask & (kStructure | kSelf))
                changes.rescan = true;
            else if (event->len > 0 && event->name[0] != '\0')
                changes.items.insert(folder->second + '/' + event->name);
        }
    }
    return changes;
}
