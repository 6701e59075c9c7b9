#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace Trash {

namespace {

bool ensureHomeTrash() {
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome)) return false;
    const QString trash = dataHome + QLatin1String("/Trash");
    if (QDir(dataHome).mkdir(QStringLiteral("Trash")))
        QFile::setPermissions(trash, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QFileInfo(trash).isDir();
}

bool isBrokenLink(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st {};
    return ::lstat(encoded.constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(encoded.constData(), &st) != 0;
}

} // namespace

std::optional<QString> moveItem(const QString& path) {
    if (!ensureHomeTrash()) return QString::fromUtf8(kTrashUnavailableMessage);
    QFile item(path);
    if (item.moveToTrash()) return std::nullopt;
    if (isBrokenLink(path)) return QString::fromUtf8(kBrokenLinkMessage);
    return item.errorString();
}

} // namespace Trash
