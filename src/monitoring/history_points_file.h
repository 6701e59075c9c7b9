#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <sys/types.h>

// One point of a history file: a time and two byte counts, written under
// the two key names of its file.
struct HistoryPoint {
    QDateTime timestamp;
    quint64 first = 0;
    quint64 second = 0;

    friend bool operator==(const HistoryPoint&, const HistoryPoint&) = default;
};

// The names of a file's two counts. Written in sorted key order, so
// `first` < "timestamp" < `second` byte for byte.
struct HistoryKeys {
    QString first;
    QString second;
};

// Encoding of a history file: a pretty-printed JSON array of objects, keys
// sorted, two spaces per level, " : " between key and value, timestamps in
// whole UTC seconds ("2025-01-31T08:30:00Z"), no newline at the end.
QByteArray encodeHistoryPoints(const QList<HistoryPoint>& points, const HistoryKeys& keys);
// The points of a history file, and how many of its elements were not points.
struct DecodedHistory {
    QList<HistoryPoint> points;
    qsizetype unreadable = 0;
};
// Absent when the data is not a JSON array. An element with a missing key, a
// value of the wrong kind or a timestamp in another form is counted as
// unreadable and skipped; other keys are ignored.
std::optional<DecodedHistory> decodeHistoryPoints(const QByteArray& data, const HistoryKeys& keys);

// A rolling history file: each `record` appends a point, drops the points
// older than `retention` before it and replaces the file atomically.
//
// Two economies keep a fast refresh cheap: the decoded history stays in
// memory and the file is read again only when it changed on disk; and a
// point that comes less than `kMinimumSpacing` after the last recorded one
// is not recorded (the caller's refresh is not affected).
//
// Not thread-safe: one caller at a time (the refresh worker).
class HistoryPointsFile {
public:
    // The normal 120 s refresh interval less half a second, so that refreshes
    // at that interval record every point despite timer and worker jitter,
    // while faster ones record one point per 120 s.
    static constexpr qint64 kMinimumSpacingMs = 119'500;

    HistoryPointsFile(QString path, double retentionSeconds, HistoryKeys keys);

    QString path() const { return m_path; }
    double retentionSeconds() const { return m_retentionSeconds; }
    // False with `error` set when the file is left untouched (below), or
    // creating the folder or writing failed; the file is then as it was. A
    // point skipped for spacing is a success.
    //
    // The file is read and saved under the rules of the application's stored
    // files (platform/stored_file_recovery.h, stored_file_save.h), each case
    // told on stderr once: a file that is not a JSON array is moved aside
    // ("<path>.corrupt", or "-2", "-3", ... beside earlier copies) and the
    // history starts afresh; one whose elements are partly unreadable keeps
    // its good points and a copy of it is set aside first; one that cannot be
    // read (a folder in its place, permissions), is no regular file (a FIFO,
    // a socket, a device, or a link to one) or is larger than kStoredFileCap
    // is left untouched and never written over while this object lives. A
    // failed write is told once until a write succeeds. Temporary files of a
    // save cut short are removed at the first call.
    bool record(const HistoryPoint& point, QString* error = nullptr);

private:
    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modifiedNs = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    static std::optional<FileStamp> stamp(const QString& path);
    bool load(QString* error);

    QString m_path;
    double m_retentionSeconds;
    HistoryKeys m_keys;
    // The history as the file last held it, valid while the file's stamp is
    // unchanged.
    bool m_loaded = false;
    bool m_leftoversRemoved = false;
    // Why the file must not be written over; once set, for this object's life.
    QString m_keptAsIs;
    std::optional<FileStamp> m_loadedStamp;
    QList<HistoryPoint> m_points;
    std::optional<QDateTime> m_lastRecorded;
};
