#pragma once

#include <QString>

// Where the application keeps its files on this desktop.
namespace AppPaths {

// XDG config folder of the application ($XDG_CONFIG_HOME/kestova-dunmere).
QString configDirectory();

// The folder that holds application data such as the disk histories
// ($XDG_DATA_HOME, normally ~/.local/share).
QString applicationDataDirectory();

// The home folder of the user running the process, from the user database,
// or $HOME when the database has no entry.
QString realHomeDirectory();

} // namespace AppPaths
