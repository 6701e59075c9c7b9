#pragma once

#include <QString>

#include <optional>

// The desktop's Trash (freedesktop.org), through QFile::moveToTrash.
namespace Trash {

// Moves the file, folder or link at `path` to the Trash. Gives none on
// success, or the message to show. Nothing is ever copied or deleted: an item
// that cannot be renamed into a Trash stays where it is.
//
// Before moving, the home Trash ($XDG_DATA_HOME/Trash) is made to exist:
// when Qt 6.4 finds no Trash folder it still "succeeds", by moving the item
// into "files" below the current working folder.
std::optional<QString> moveItem(const QString& path);

// Message for an item that cannot be moved because no Trash is available.
inline constexpr char kTrashUnavailableMessage[] = "废纸篓不可用 / Trash is not available";
// Message for a symbolic link whose target is gone: Qt cannot trash those.
inline constexpr char kBrokenLinkMessage[] =
    "失效的符号链接无法移到废纸篓 / Broken symbolic link cannot be moved to the Trash";

} // namespace Trash
