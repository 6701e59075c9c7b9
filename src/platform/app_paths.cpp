/*
 * Resolves the folders the application writes to and the folders of other tools it reads. The
 * results come from the XDG standard paths, the environment and the user database.
 */
#include "platform/app_paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace AppPaths {

QString configDirectory() {
    // The application's folder name is appended to the XDG config location.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/kestova-dunmere";
}

QString applicationDataDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

namespace {

QString userDatabaseHome() {
    // sysconf returns -1 when the system gives no size limit. In that case a 16384-byte buffer is
    // used.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // The reentrant lookup fills the caller's buffer. A missing entry or an empty home field falls
    // through to the root folder.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && *result->pw_dir)
        return QString::fromLocal8Bit(result->pw_dir);
    return QDir::rootPath();
}

QString environmentPath(const char* name) {
    const QByteArray value = qgetenv(name);
    // An unset variable and a variable set to empty text both give an empty QString. Non-empty
    // values are decoded with the file-name encoding.
    return value.isEmpty() ? QString() : QFile::decodeName(value);
}

} // namespace

QString homeDirectory() {
    const QString home = environmentPath("HOME");
    return home.isEmpty() ? userDatabaseHome() : home;
}

QString codexHomeDirectory() {
    const QString codexHome = environmentPath("CODEX_HOME");
    if (!codexHome.isEmpty())
        return QDir::cleanPath(QDir::current().absoluteFilePath(codexHome));
    return QDir::cleanPath(homeDirectory() + QStringLiteral("/.codex"));
}

} // namespace AppPaths
