#pragma once

#include <QString>

// Where the application keeps its files on this desktop, and where it finds
// the files of other tools.
namespace AppPaths {

// XDG config folder of the application ($XDG_CONFIG_HOME/kestova-dunmere).
QString configDirectory();

// The folder that holds application data such as the disk histories
// ($XDG_DATA_HOME, normally ~/.local/share).
QString applicationDataDirectory();

// The user's home folder: $HOME, as every other program of the session sees
// it. Only when $HOME is unset or empty does the user database answer.
QString homeDirectory();

// The Codex tool's own folder: $CODEX_HOME when it is set and not empty
// (relative to the working folder when relative, as Codex takes it), else
// ".codex" in the home folder.
QString codexHomeDirectory();

} // namespace AppPaths
