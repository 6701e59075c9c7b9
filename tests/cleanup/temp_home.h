#pragma once

#include <QString>
#include <QTemporaryDir>

#include <QtGlobal>

#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// A throw-away folder laid out like a home folder, with helpers that build
// files, folders and links by relative path. `outside` is a sibling folder
// that stands for everything the cleanup must never touch.
class TempHome {
public:
    TempHome();

    QString path(const QString& relative = {}) const;     // inside the home
    QString outside(const QString& relative = {}) const;  // beside it
    QString base() const { return m_dir.path(); }         // holds both

    // Makes the parents as needed. Files are filled with `bytes` bytes.
    void file(const QString& absolutePath, qint64 bytes = 0) const;
    void folder(const QString& absolutePath) const;
    void link(const QString& absolutePath, const QString& target) const;
    void hardLink(const QString& existing, const QString& absolutePath) const;
    static bool exists(const QString& absolutePath);  // without following links

private:
    QTemporaryDir m_dir;
};
