/*
 * Resolves resource files under one root folder. main() builds a single bundle on first use from
 * mainRootPath. pathForResource joins subfolder, name and extension onto that root and returns the
 * path only when a regular file is there.
 */
#include "platform/resource_bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString mainRootPath() {
    // Without a QCoreApplication the executable's folder is unknown, so the source-tree folder is
    // used.
    if (QCoreApplication::instance()) {
        const QString installed =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(KD_INSTALLED_RESOURCES_DIR));
        if (QFileInfo(installed).isDir())
            return QDir::cleanPath(installed);
    }
    return QStringLiteral(KD_SOURCE_RESOURCES_DIR);
}

bool climbsOut(const QString& part) {
    // Only a whole ".." segment counts, so "a..b" passes.
    return part.split('/').contains(QStringLiteral(".."));
}

} // namespace

ResourceBundle::ResourceBundle(QString rootPath) : m_rootPath(std::move(rootPath)) {}

const ResourceBundle& ResourceBundle::main() {
    static const ResourceBundle bundle(mainRootPath());
    return bundle;
}

QString ResourceBundle::pathForResource(const QString& name, const QString& extension,
                                        const QString& subdirectory) const {
    if (name.isEmpty() || name.contains('/') || climbsOut(name) || climbsOut(subdirectory) ||
        extension.contains('/'))
        return {};
    QString relative = extension.isEmpty() ? name : name + '.' + extension;
    if (!subdirectory.isEmpty())
        relative = subdirectory + '/' + relative;
    const QString path = QDir(m_rootPath).filePath(relative);
    return QFileInfo(path).isFile() ? path : QString();
}
