#pragma once

#include <QString>

// A folder of read-only resources shipped with the application (card
// catalogs, card images, portraits), looked up by name, extension and
// subfolder.
//
// The application's own bundle, main(), is the first of these that exists:
//   1. <executable dir>/../share/kestova-dunmere (an installed application);
//   2. the resources/ folder of the source tree the program was built from
//      (running from a build folder).
// Other bundles are made on any folder, for tests.
class ResourceBundle final {
public:
    explicit ResourceBundle(QString rootPath);

    // The application's bundle; the same object on every call.
    static const ResourceBundle& main();

    QString rootPath() const { return m_rootPath; }

    // The file <root>/<subdirectory>/<name>.<extension>, or an empty text when
    // there is no such regular file. Names and subfolders that would climb out
    // of the bundle ("..") find nothing.
    QString pathForResource(const QString& name, const QString& extension,
                            const QString& subdirectory = {}) const;

private:
    QString m_rootPath;
};
