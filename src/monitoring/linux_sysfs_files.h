#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reading the small one-value files of /proc and /sys.
namespace LinuxSysfs {

// The whole file; absent when unreadable.
std::optional<QByteArray> readBytes(const QString& path);

// The file's text without surrounding white space; absent when unreadable.
std::optional<QString> readText(const QString& path);

// The file's text as a whole number; absent when unreadable or not a number.
std::optional<qint64> readInteger(const QString& path);

// Names of the entries of a folder (links included), sorted by name.
QStringList entryNames(const QString& folder);

} // namespace LinuxSysfs
