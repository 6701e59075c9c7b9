#pragma once

#include "platform/unique_fd.h"

#include <QtGlobal>

#include <memory>
#include <stop_token>
#include <string>
#include <vector>

// Logical sizes of whole file trees, walked in parallel through directory
// descriptors (openat/fstatat) so that no symbolic link is ever followed.
namespace DirectoryTreeSize {

// An entry `name` of the folder open as `parent`.
struct Item {
    std::shared_ptr<const UniqueFd> parent;
    std::string name;
};

// One byte count per item, in the items' order: the sum of the file sizes
// (not the space allocated) of the regular files in the item's tree, or of
// the item itself when it is a regular file. Links and other kinds add
// nothing. A file with several hard links counts once over all items, for the
// first item in order that holds it, so the figures don't depend on which
// thread met it first. Entries that cannot be read are skipped. A stop request
// ends the walk early; the counts then hold what was measured so far.
// `threads` 0 picks a count from the machine.
std::vector<quint64> measure(const std::vector<Item>& items, std::stop_token stop = {}, int threads = 0);

} // namespace DirectoryTreeSize
