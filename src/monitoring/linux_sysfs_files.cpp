/*
 * Reads the single-value files of /proc and /sys through QFile and QDir. The readers build on each
 * other: readInteger uses readText, which uses readBytes. An open or read failure gives an absent
 * result rather than a partial value.
 */
#include "monitoring/linux_sysfs_files.h"

#include <QDir>
#include <QFile>

namespace LinuxSysfs {

std::optional<QByteArray> readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Kernel files report a size of 0 or 4096 whatever they hold; read
    // until the end instead of trusting it.
    const QByteArray data = file.readAll();
    // An error during readAll is caught here, so data cut short by a failing read is never
    // returned as the file's content.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

std::optional<QString> readText(const QString& path) {
    const std::optional<QByteArray> data = readBytes(path);
    if (!data)
        return std::nullopt;
    // Trimming drops the trailing newline that kernel files end with.
    return QString::fromUtf8(*data).trimmed();
}

std::optional<qint64> readInteger(const QString& path) {
    const std::optional<QString> text = readText(path);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    // Empty or non-numeric text, and a number too large for qint64, all leave ok false.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QStringList entryNames(const QString& folder) {
    // QDir::System also lists device files, sockets and broken links; "." and ".." are left out.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace LinuxSysfs
