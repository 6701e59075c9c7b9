/*
 * Measures how many bytes each item's tree holds. measure stats every item: regular files go
 * straight into their own Totals, and folders (or entries it could not stat) are queued on a
 * ParallelWalk. The walk runs a pool of threads. Each thread pops folders from its own stack,
 * lists them with openat and fstatat, and pushes the subfolders back, handing part of its stack to
 * a shared deque while another thread waits. Each thread fills its own Totals. Afterwards measure
 * sums the per-item counts and adds each multiply linked file once, for the lowest item index that
 * reached it.
 */
#include "platform/directory_tree_size.h"

#include "platform/directory_fd.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_set>

namespace DirectoryTreeSize {

namespace {

// O_NOFOLLOW makes openat fail on a symbolic link and O_DIRECTORY on anything but a folder, so an
// entry swapped for a link after listing is not entered.
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A folder still to be listed: the entry `name` of `parent`, inside item `item`.
struct Folder {
    // Shared so that the parent's descriptor lives as long as any queued child still needs it for
    // openat, whichever thread takes the child.
    std::shared_ptr<const UniqueFd> parent;
    std::string name;
    // Index into the caller's items; every folder found below an item carries that item's index,
    // so bytes add up per item.
    quint32 item = 0;
};

// A regular file with more than one hard link, settled after the walk.
struct LinkedFile {
    dev_t device;
    ino_t inode;
    quint64 size;
    quint32 item;
};

// What one thread measured; merged once all threads are done, so the hot path
// touches no shared counter.
struct Totals {
    explicit Totals(size_t items) : bytes(items, 0) {}
    std::vector<quint64> bytes;
    std::vector<LinkedFile> linked;

    // Negative sizes count as 0. A file with one link is added at once. One with more is deferred,
    // because another link to it may lie under this or another item and the inode must count only
    // once.
    void addFile(const struct stat& st, quint32 item) {
        const quint64 size = st.st_size > 0 ? quint64(st.st_size) : 0;
        if (st.st_nlink > 1)
            linked.push_back({st.st_dev, st.st_ino, size, item});
        else
            bytes[item] += size;
    }
};

// Unknown core counts (0) give 2, 4 cores give 4, 16 give 8.
int defaultThreadCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return int(std::clamp(cores, 2u, 8u));
}

// Each thread walks depth first from its own stack, which keeps few folders
// open at a time. A thread that runs dry waits on a shared queue; busy threads
// hand it their shallowest folders (the largest pieces of work left).
class ParallelWalk {
public:
    ParallelWalk(size_t items, std::stop_token stop) : m_items(items), m_stop(std::move(stop)) {}

    // Only called before run, from one thread, so the deque is touched without the mutex;
    // m_outstanding counts each folder until finishOne retires it.
    void add(Folder folder) {
        m_shared.push_back(std::move(folder));
        m_outstanding.fetch_add(1, std::memory_order_relaxed);
    }

    // The calling thread is worker 0. With nothing queued no thread starts and an empty vector
    // comes back. A helper that fails to start leaves its Totals all zero, which adds nothing when
    // merged.
    std::vector<Totals> run(int threads) {
        std::vector<Totals> totals;
        if (m_shared.empty()) return totals;
        threads = std::max(1, threads);
        totals.reserve(size_t(threads));
        for (int i = 0; i < threads; ++i) totals.emplace_back(m_items);
        std::vector<std::thread> helpers;
        for (int i = 1; i < threads; ++i) {
            try {
                helpers.emplace_back([this, &totals, i] { work(totals[size_t(i)]); });
            } catch (const std::system_error&) {
                break; // fewer helpers; the calling thread still does all the work
            }
        }
        work(totals[0]);
        // Helpers hold `this` and `totals` by reference, so all must be joined before either goes
        // away.
        for (std::thread& helper : helpers) helper.join();
        return totals;
    }

private:
    // Refills from the shared deque only when its own stack is empty. Each popped folder is
    // retired through finishOne, even when not listed, so the count reaches zero and every waiting
    // thread wakes and returns.
    void work(Totals& totals) {
        std::vector<Folder> stack;
        for (;;) {
            if (stack.empty() && !takeShared(stack)) return;
            Folder folder = std::move(stack.back());
            stack.pop_back();
            // After a stop request the remaining folders are drained without opening, which ends
            // the walk quickly.
            if (!m_stop.stop_requested()) visit(folder, stack, totals);
            finishOne();
            // Shares only with at least two folders, so this thread keeps work of its own, and
            // only while some thread waits.
            if (stack.size() > 1 && m_waiting.load(std::memory_order_relaxed) > 0) share(stack);
        }
    }

    // Entries of unknown type are stat'ed to learn what they are. Links, devices and other kinds
    // are skipped. Each subfolder is pushed with the new folder's shared descriptor as its parent.
    void visit(const Folder& folder, std::vector<Folder>& stack, Totals& totals) {
        const int fd = ::openat(folder.parent->get(), folder.name.c_str(), kDirectoryFlags);
        // A folder that vanished, became a link or cannot be opened adds nothing.
        if (fd < 0) return;
        const auto directory = std::make_shared<const UniqueFd>(fd);
        qint64 added = 0;
        DirectoryFd::forEachEntry(fd, [&](std::string_view name, DirectoryFd::EntryType type) {
            using DirectoryFd::EntryType;
            if (type == EntryType::regularFile || type == EntryType::unknown) {
                struct stat st {};
                // An entry that vanished or cannot be stat'ed is skipped.
                if (::fstatat(fd, name.data(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
                if (S_ISREG(st.st_mode)) {
                    totals.addFile(st, folder.item);
                    return;
                }
                // An unknown-type entry that is a folder falls through and is pushed like a listed
                // folder.
                if (!S_ISDIR(st.st_mode)) return;
            } else if (type != EntryType::directory) {
                return;
            }
            stack.push_back({directory, std::string(name), folder.item});
            ++added;
        });
        // Raised before work calls finishOne for this folder, so the count cannot touch zero while
        // children remain.
        if (added) m_outstanding.fetch_add(added, std::memory_order_relaxed);
    }

    // While blocked, the thread is counted in m_waiting, which is what prompts busy threads to
    // share. Returns false only once the walk is finished and nothing is queued.
    bool takeShared(std::vector<Folder>& stack) {
        std::unique_lock lock(m_mutex);
        m_waiting.fetch_add(1, std::memory_order_relaxed);
        m_wake.wait(lock, [this] { return !m_shared.empty() || m_finished; });
        m_waiting.fetch_sub(1, std::memory_order_relaxed);
        if (m_shared.empty()) return false;
        stack.push_back(std::move(m_shared.front()));
        m_shared.pop_front();
        return true;
    }

    // Moves the bottom half of the stack, the oldest entries. For example, with 5 folders the 2 at
    // indexes 0 and 1 go to the deque and 3 stay. m_outstanding is unchanged because folders only
    // move.
    void share(std::vector<Folder>& stack) {
        const size_t count = stack.size() / 2;
        {
            std::lock_guard lock(m_mutex);
            for (size_t i = 0; i < count; ++i) m_shared.push_back(std::move(stack[i]));
        }
        stack.erase(stack.begin(), stack.begin() + qsizetype(count));
        m_wake.notify_all();
    }

    void finishOne() {
        // Only the thread whose decrement takes the count from 1 to 0 goes on. It sets m_finished
        // under the mutex, so a waiter cannot miss it between testing its predicate and sleeping.
        if (m_outstanding.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_wake.notify_all();
    }

    const size_t m_items;
    const std::stop_token m_stop;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Folder> m_shared;
    bool m_finished = false;
    // Read relaxed, as a hint only: a stale value merely delays or adds one share.
    std::atomic<int> m_waiting{0};
    std::atomic<qint64> m_outstanding{0}; // folders queued or being listed
};

struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};

struct FileIdentityHash {
    size_t operator()(const FileIdentity& id) const {
        // Mixes inode and device so the same inode number on different devices hashes apart.
        return std::hash<quint64>()(quint64(id.inode) * 31 + quint64(id.device));
    }
};

} // namespace

// Items without a valid parent are skipped and measure 0. An item whose stat fails is still
// queued, and the walk's openat decides.
std::vector<quint64> measure(const std::vector<Item>& items, std::stop_token stop, int threads) {
    Totals direct(items.size());
    ParallelWalk walk(items.size(), stop);
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (!item.parent || !item.parent->isValid()) continue;
        struct stat st {};
        if (::fstatat(item.parent->get(), item.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISREG(st.st_mode)) {
                direct.addFile(st, quint32(i));
                continue;
            }
            if (!S_ISDIR(st.st_mode)) continue; // links and special files measure 0
        }
        // A folder, or an entry whose attributes could not be read: walk it.
        walk.add({item.parent, item.name, quint32(i)});
    }
    // A thread count of 0 or less picks defaultThreadCount.
    std::vector<Totals> totals = walk.run(threads > 0 ? threads : defaultThreadCount());
    // The direct totals join the merge last; their linked files are sorted with the rest.
    totals.push_back(std::move(direct));

    std::vector<quint64> bytes(items.size(), 0);
    std::vector<LinkedFile> linked;
    for (const Totals& part : totals) {
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] += part.bytes[i];
        linked.insert(linked.end(), part.linked.begin(), part.linked.end());
    }
    // A stable sort by item makes the first insert of each (device, inode) the one with the lowest
    // item index, whichever thread found it. For example, one inode linked under items 3 and 1
    // counts for item 1 only, and twice under one item counts once.
    std::stable_sort(linked.begin(), linked.end(),
                     [](const LinkedFile& a, const LinkedFile& b) { return a.item < b.item; });
    std::unordered_set<FileIdentity, FileIdentityHash> counted;
    for (const LinkedFile& file : linked) {
        if (counted.insert({file.device, file.inode}).second) bytes[file.item] += file.size;
    }
    return bytes;
}

} // namespace DirectoryTreeSize
