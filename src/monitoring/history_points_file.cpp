#include "monitoring/history_points_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace {

QString timestampText(const QDateTime& time) {
    // ISODate leaves out the milliseconds and writes UTC as "Z".
    return time.toUTC().toString(Qt::ISODate);
}

std::optional<QDateTime> parseTimestamp(const QJsonValue& value) {
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    if (!value.isString() || !form.match(value.toString()).hasMatch())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return time.toUTC();
}

std::optional<quint64> parseCount(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const QVariant number = value.toVariant();
    if (number.typeId() == QMetaType::LongLong) {
        const qint64 integer = number.toLongLong();
        return integer >= 0 ? std::optional<quint64>(quint64(integer)) : std::nullopt;
    }
    // Counts past the signed 64-bit range arrive as reals, rounded to the
    // nearest one; the top of the unsigned range rounds up to 2^64.
    constexpr double twoTo64 = 18446744073709551616.0;
    const double real = value.toDouble();
    if (real < 0 || real > twoTo64 || std::floor(real) != real)
        return std::nullopt;
    return real == twoTo64 ? std::numeric_limits<quint64>::max() : quint64(real);
}

QDateTime wholeSeconds(const QDateTime& time) {
    return QDateTime::fromSecsSinceEpoch(time.toSecsSinceEpoch(), Qt::UTC);
}

} // namespace

QByteArray encodeHistoryPoints(const QList<HistoryPoint>& points, const HistoryKeys& keys) {
    QByteArray out = "[\n";
    for (qsizetype i = 0; i < points.size(); ++i) {
        const HistoryPoint& p = points[i];
        out += "  {\n    \"" + keys.first.toUtf8() + "\" : " + QByteArray::number(p.first) + ",\n";
        out += "    \"timestamp\" : \"" + timestampText(p.timestamp).toUtf8() + "\",\n";
        out += "    \"" + keys.second.toUtf8() + "\" : " + QByteArray::number(p.second) + "\n  }";
        out += i + 1 < points.size() ? ",\n" : "\n";
    }
    out += "]";
    return out;
}

std::optional<QList<HistoryPoint>> decodeHistoryPoints(const QByteArray& data, const HistoryKeys& keys) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<HistoryPoint> points;
    const QJsonArray array = document.array();
    points.reserve(array.size());
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject object = element.toObject();
        const auto timestamp = parseTimestamp(object.value(QStringLiteral("timestamp")));
        const auto first = parseCount(object.value(keys.first));
        const auto second = parseCount(object.value(keys.second));
        if (!timestamp || !first || !second)
            return std::nullopt;
        points.append({*timestamp, *first, *second});
    }
    return points;
}

HistoryPointsFile::HistoryPointsFile(QString path, double retentionSeconds, HistoryKeys keys)
    : m_path(std::move(path)), m_retentionSeconds(retentionSeconds), m_keys(std::move(keys)) {}

std::optional<HistoryPointsFile::FileStamp> HistoryPointsFile::stamp(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size,
                     qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

bool HistoryPointsFile::load(QString* error) {
    const std::optional<FileStamp> current = stamp(m_path);
    if (m_loaded && current == m_loadedStamp)
        return true;
    m_loaded = false;
    m_points.clear();
    m_lastRecorded.reset();
    if (current) {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = file.errorString();
            return false;
        }
        const QByteArray data = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            if (error)
                *error = file.errorString();
            return false;
        }
        file.close();
        if (std::optional<QList<HistoryPoint>> decoded = decodeHistoryPoints(data, m_keys)) {
            m_points = std::move(*decoded);
            for (const HistoryPoint& p : std::as_const(m_points)) {
                if (!m_lastRecorded || p.timestamp > *m_lastRecorded)
                    m_lastRecorded = p.timestamp;
            }
        } else {
            // Undecodable: keep one copy aside and start afresh.
            const QString aside = quarantinePath();
            if (QFileInfo::exists(aside) && !QFile::remove(aside)) {
                if (error)
                    *error = QStringLiteral("Cannot remove %1").arg(aside);
                return false;
            }
            if (!QFile::rename(m_path, aside)) {
                if (error)
                    *error = QStringLiteral("Cannot move %1 aside").arg(m_path);
                return false;
            }
        }
    }
    m_loaded = true;
    m_loadedStamp = stamp(m_path);
    return true;
}

bool HistoryPointsFile::record(const HistoryPoint& point, QString* error) {
    if (!load(error))
        return false;
    if (m_lastRecorded) {
        const qint64 sinceLast = m_lastRecorded->msecsTo(point.timestamp);
        if (sinceLast >= 0 && sinceLast < kMinimumSpacingMs)
            return true;
    }

    QList<HistoryPoint> points = m_points;
    points.append(point);
    const QDateTime cutoff = point.timestamp.addMSecs(-qint64(m_retentionSeconds * 1000.0));
    points.removeIf([&](const HistoryPoint& p) { return p.timestamp < cutoff; });
    std::stable_sort(points.begin(), points.end(),
                     [](const HistoryPoint& a, const HistoryPoint& b) { return a.timestamp < b.timestamp; });

    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create %1").arg(folder);
        return false;
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(encodeHistoryPoints(points, m_keys)) < 0 ||
        !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }

    // Keep what a fresh read of the file would give: whole seconds.
    for (HistoryPoint& p : points)
        p.timestamp = wholeSeconds(p.timestamp);
    m_points = std::move(points);
    m_loadedStamp = stamp(m_path);
    m_lastRecorded = point.timestamp;
    return true;
}
