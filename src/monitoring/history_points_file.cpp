/*
 * Writes and reads history files and keeps one cached rolling history per path.
 * encodeHistoryPoints builds the fixed layout by hand, and decodeHistoryPoints reads it back
 * through QJsonDocument, counting elements it cannot use. HistoryPointsFile::record first calls
 * load. On its first run, load removes the leftovers of interrupted saves, and it rereads the file
 * only when the file's stat stamp differs from the one taken after the last load or save. record
 * then appends the point, trims and sorts, saves, and sets the cache to what the file now holds.
 * Once the recovery rules set m_keptAsIs, every later call fails without touching the file.
 */
#include "monitoring/history_points_file.h"

#include "platform/stored_file_recovery.h"
#include "platform/stored_file_save.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <charconv>
#include <limits>
#include <sys/stat.h>

namespace {

// Zero-pads to minimumDigits, so 7 with 2 gives "07" and 2025 with 4 stays "2025"; 24 characters
// hold any 64-bit value.
void appendNumber(QByteArray& out, qint64 value, int minimumDigits = 1) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    for (qsizetype pad = minimumDigits - (end - digits); pad > 0; --pad)
        out += '0';
    out.append(digits, end - digits);
}

// Unsigned and unpadded, so counts past the signed range print in full, up to
// 18446744073709551615.
void appendCount(QByteArray& out, quint64 value) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end - digits);
}

// "2025-01-31T08:30:00Z": whole seconds in UTC. Written by hand because a
// history holds tens of thousands of them and QDateTime::toString is slow.
void appendTimestamp(QByteArray& out, const QDateTime& time) {
    const qint64 seconds = time.toSecsSinceEpoch();
    // Floor division, so a time before 1970 lands on the previous day: −1 s gives days −1 and
    // secondOfDay 86399.
    const qint64 days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const qint64 secondOfDay = seconds - days * 86400;
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    const qint64 z = days + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    // Removes the leap days of every 4th, 100th and 400th year. Days 0 gives z 719468, era 4,
    // dayOfEra 135080, yearOfEra 369 and dayOfYear 306.
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // mp counts months from March (0) to February (11). dayOfYear 306 gives mp 10 and day 1, so
    // month 1, and January moves to the next year: 369 + 1600 + 1 = 1970.
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    const qint64 day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const qint64 month = mp < 10 ? mp + 3 : mp - 9;
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    appendNumber(out, year, 4);
    out += '-';
    appendNumber(out, month, 2);
    out += '-';
    appendNumber(out, day, 2);
    out += 'T';
    appendNumber(out, secondOfDay / 3600, 2);
    out += ':';
    appendNumber(out, secondOfDay / 60 % 60, 2);
    out += ':';
    appendNumber(out, secondOfDay % 60, 2);
    out += 'Z';
}

std::optional<QDateTime> parseTimestamp(const QJsonValue& value) {
    // Only the exact form the encoder writes passes, so a time with an offset or a fraction counts
    // as unreadable even though ISODate parsing would accept it.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    if (!value.isString() || !form.match(value.toString()).hasMatch())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODate);
    // The pattern allows fields out of range, such as month 13; these fail here.
    if (!time.isValid())
        return std::nullopt;
    return time.toUTC();
}

std::optional<quint64> parseCount(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const QVariant number = value.toVariant();
    // Whole JSON numbers that fit come back as qint64; negatives are rejected.
    if (number.typeId() == QMetaType::LongLong) {
        const qint64 integer = number.toLongLong();
        return integer >= 0 ? std::optional<quint64>(quint64(integer)) : std::nullopt;
    }
    // Counts past the signed 64-bit range arrive as reals, rounded to the
    // nearest one; the top of the unsigned range rounds up to 2^64.
    constexpr double twoTo64 = 18446744073709551616.0;
    const double real = value.toDouble();
    // Rejects fractions such as 2.5 and values above 2^64.
    if (real < 0 || real > twoTo64 || std::floor(real) != real)
        return std::nullopt;
    // 2^64 can only be the rounded top of the range, so it maps to the maximum instead of
    // overflowing the conversion.
    return real == twoTo64 ? std::numeric_limits<quint64>::max() : quint64(real);
}

// Drops the milliseconds the file cannot hold.
QDateTime wholeSeconds(const QDateTime& time) {
    return QDateTime::fromSecsSinceEpoch(time.toSecsSinceEpoch(), Qt::UTC);
}

} // namespace

// Each element is written first key, then timestamp, then second key, which is sorted order under
// the HistoryKeys rule. The reserve allows about 90 bytes per point for braces, the timestamp key
// and line ends.
QByteArray encodeHistoryPoints(const QList<HistoryPoint>& points, const HistoryKeys& keys) {
    const QByteArray firstKey = "    \"" + keys.first.toUtf8() + "\" : ";
    const QByteArray secondKey = "    \"" + keys.second.toUtf8() + "\" : ";
    QByteArray out;
    out.reserve(points.size() * (firstKey.size() + secondKey.size() + 90) + 4);
    out += "[\n";
    for (qsizetype i = 0; i < points.size(); ++i) {
        const HistoryPoint& p = points[i];
        out += "  {\n";
        out += firstKey;
        appendCount(out, p.first);
        out += ",\n    \"timestamp\" : \"";
        appendTimestamp(out, p.timestamp);
        out += "\",\n";
        out += secondKey;
        appendCount(out, p.second);
        // The last element gets no trailing comma.
        out += i + 1 < points.size() ? "\n  },\n" : "\n  }\n";
    }
    out += "]";
    return out;
}

std::optional<DecodedHistory> decodeHistoryPoints(const QByteArray& data, const HistoryKeys& keys) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    // An empty array gives no points and no unreadable count, unlike the absent result for data
    // that is not an array.
    DecodedHistory history;
    const QJsonArray array = document.array();
    history.points.reserve(array.size());
    for (const QJsonValue& element : array) {
        // A non-object element converts to an empty object, so its lookups fail and it is counted
        // as unreadable.
        const QJsonObject object = element.toObject();
        const auto timestamp = parseTimestamp(object.value(QStringLiteral("timestamp")));
        const auto first = parseCount(object.value(keys.first));
        const auto second = parseCount(object.value(keys.second));
        if (!element.isObject() || !timestamp || !first || !second)
            ++history.unreadable;
        else
            history.points.append({*timestamp, *first, *second});
    }
    return history;
}

HistoryPointsFile::HistoryPointsFile(QString path, double retentionSeconds, HistoryKeys keys)
    : m_path(std::move(path)), m_retentionSeconds(retentionSeconds), m_keys(std::move(keys)) {}

// Stamps by device, inode, size and nanosecond modification time. A rename over the file changes
// the inode, and an edit in place changes the size or the time. stat fails when there is no file
// yet, and two absent stamps compare equal.
std::optional<HistoryPointsFile::FileStamp> HistoryPointsFile::stamp(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size,
                     qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

bool HistoryPointsFile::load(QString* error) {
    if (!m_leftoversRemoved) {
        removeInterruptedSaves(m_path);
        m_leftoversRemoved = true;
    }
    const std::optional<FileStamp> current = stamp(m_path);
    // Rereads unless the file is kept as is, or it is loaded and unchanged since the last load or
    // save. The cache is cleared first, so a file that is moved aside or fails to decode leaves it
    // empty.
    if (m_keptAsIs.isEmpty() && !(m_loaded && current == m_loadedStamp)) {
        static constexpr StoredFileOwner kOwner{"History", "starting a new history",
                                                "no points are recorded in it until quit"};
        m_loaded = false;
        m_points.clear();
        m_lastRecorded.reset();
        std::optional<DecodedHistory> decoded;
        const StoredFileLoad stored = loadStoredFile(m_path, kOwner, [&](const QByteArray& data) {
            decoded = decodeHistoryPoints(data, m_keys);
            if (!decoded)
                return StoredFileDecoding{StoredFileDecoding::undecodable, {}};
            // Reports the count to the recovery rules, for example "3 point(s)".
            if (decoded->unreadable > 0)
                return StoredFileDecoding{StoredFileDecoding::partlyDecoded,
                                          QStringLiteral("%1 point(s)").arg(decoded->unreadable)};
            return StoredFileDecoding{StoredFileDecoding::decoded, {}};
        });
        m_keptAsIs = stored.keptAsIs;
        // A file moved aside leaves an empty history; a partly readable one
        // keeps its good points.
        if (stored.contentsTaken && decoded) {
            m_points = std::move(decoded->points);
            for (const HistoryPoint& p : std::as_const(m_points)) {
                // Takes the newest time, not the last element, because the file may be out of
                // order.
                if (!m_lastRecorded || p.timestamp > *m_lastRecorded)
                    m_lastRecorded = p.timestamp;
            }
        }
        m_loaded = m_keptAsIs.isEmpty();
        // The stamp is taken after the recovery rules have run, because they may have moved the
        // file aside.
        m_loadedStamp = stamp(m_path);
    }
    if (!m_keptAsIs.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 is left untouched because %2").arg(m_path, m_keptAsIs);
        return false;
    }
    return true;
}

bool HistoryPointsFile::record(const HistoryPoint& point, QString* error) {
    if (!load(error))
        return false;
    if (m_lastRecorded) {
        const qint64 sinceLast = m_lastRecorded->msecsTo(point.timestamp);
        // A point earlier than the last one, as after the clock is set back, is still recorded;
        // one from 0 to 119.499 s later is skipped as a success.
        if (sinceLast >= 0 && sinceLast < kMinimumSpacingMs)
            return true;
    }

    // Works on a copy, so a failed save leaves the cache matching the unchanged file.
    QList<HistoryPoint> points = m_points;
    points.append(point);
    // The cutoff is measured from the new point: with 2592000 s, a point at 12:00 drops every
    // point before 12:00 thirty days earlier.
    const QDateTime cutoff = point.timestamp.addMSecs(-qint64(m_retentionSeconds * 1000.0));
    points.removeIf([&](const HistoryPoint& p) { return p.timestamp < cutoff; });
    // Sorted stably, so points with equal times keep their file order.
    const auto earlier = [](const HistoryPoint& a, const HistoryPoint& b) { return a.timestamp < b.timestamp; };
    // Mostly already in order: the new point is the newest.
    if (!std::is_sorted(points.begin(), points.end(), earlier))
        std::stable_sort(points.begin(), points.end(), earlier);

    if (!saveStoredFile(m_path, encodeHistoryPoints(points, m_keys), error))
        return false;

    // Keep what a fresh read of the file would give: whole seconds.
    for (HistoryPoint& p : points)
        p.timestamp = wholeSeconds(p.timestamp);
    m_points = std::move(points);
    // Restamped after the save, so the next load treats this object's own write as unchanged and
    // skips the reread.
    m_loadedStamp = stamp(m_path);
    m_lastRecorded = point.timestamp;
    return true;
}
