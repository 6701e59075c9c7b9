#pragma once

// Reads a Trash record (".trashinfo") back the way a file manager does,
// written from the freedesktop.org Trash standard rather than from our
// writer: the first line is the group "[Trash Info]", then "Key=Value"
// lines; "Path" is the original location in URL escaping (%XX for any
// byte), absolute or relative to the top folder the Trash is in;
// "DeletionDate" is YYYY-MM-DDThh:mm:ss in local time.

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <cstdio>

#include <optional>

struct TrashInfoRecord {
    QByteArray path;  // decoded bytes
    QDateTime deletedAt;
};

inline std::optional<QByteArray> decodeTrashInfoPath(const QByteArray& escaped) {
    QByteArray out;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c != '%') {
            out.append(c);
            continue;
        }
        if (i + 2 >= escaped.size()) return std::nullopt;
        bool ok = false;
        const int byte = escaped.mid(i + 1, 2).toInt(&ok, 16);
        if (!ok) return std::nullopt;
        out.append(char(byte));
        i += 2;
    }
    return out;
}

inline std::optional<TrashInfoRecord> readTrashInfo(const QByteArray& content) {
    const QList<QByteArray> lines = content.split('\n');
    if (lines.isEmpty() || lines.first() != "[Trash Info]") return std::nullopt;
    std::optional<QByteArray> path;
    QDateTime deletedAt;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty()) continue;
        if (line.startsWith('[')) break;  // another group
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) return std::nullopt;
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        if (key == "Path") {
            if (path) return std::nullopt;
            path = decodeTrashInfoPath(value);
            if (!path) return std::nullopt;
        } else if (key == "DeletionDate") {
            deletedAt = QDateTime::fromString(QString::fromLatin1(value), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        }
    }
    if (!path || !deletedAt.isValid()) return std::nullopt;
    return TrashInfoRecord{*path, deletedAt};
}

// By raw path bytes, so names that are not UTF-8 can be read too.
inline std::optional<TrashInfoRecord> readTrashInfoFile(const QByteArray& filePath) {
    FILE* file = std::fopen(filePath.constData(), "rb");
    if (!file) return std::nullopt;
    QByteArray content;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) content.append(buffer, qsizetype(n));
    std::fclose(file);
    return readTrashInfo(content);
}
