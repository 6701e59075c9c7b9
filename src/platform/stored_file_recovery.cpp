#include "platform/stored_file_recovery.h"

#include <QFile>
#include <QFileInfo>

namespace {

// More than any one folder would ever hold; the loop only has to end.
constexpr int kMostAsideCopies = 10'000;

} // namespace

std::optional<QString> setStoredFileAside(const QString& path, bool moveOriginal, QString* error) {
    const QString base = path + QStringLiteral(".corrupt");
    for (int n = 1; n <= kMostAsideCopies; ++n) {
        const QString aside = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink())
            continue;
        // Both refuse to replace an existing file, so a copy made meanwhile
        // by another instance survives too.
        QFile file(path);
        if (moveOriginal ? file.rename(aside) : file.copy(aside))
            return aside;
        if (QFileInfo::exists(aside))
            continue;
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    if (error)
        *error = QStringLiteral("Too many copies set aside beside %1").arg(path);
    return std::nullopt;
}

QString loadStoredFile(const QString& path, const StoredFileOwner& owner,
                       const std::function<StoredFileDecoding(const QByteArray&)>& decode) {
    QFile file(path);
    if (!file.exists())
        return {};
    QString keptAsIs; // why the file must not be written over, if it must not
    QByteArray data;
    if (!file.open(QIODevice::ReadOnly) || (data = file.readAll(), file.error() != QFileDevice::NoError)) {
        // Perhaps only for now: keep it.
        keptAsIs = QStringLiteral("it cannot be read (%1)").arg(file.errorString());
    } else {
        file.close();
        const StoredFileDecoding decoding = decode(data);
        QString why;
        switch (decoding.outcome) {
        case StoredFileDecoding::decoded:
            break;
        case StoredFileDecoding::newer:
            keptAsIs = QStringLiteral("a newer version of the application wrote it");
            break;
        case StoredFileDecoding::undecodable:
            if (const auto aside = setStoredFileAside(path, true, &why))
                qWarning("%s: %s could not be decoded; moved to %s, %s", owner.name, qPrintable(path),
                         qPrintable(*aside), owner.startsAfresh);
            else
                keptAsIs = QStringLiteral("it cannot be decoded and could not be moved aside (%1)").arg(why);
            break;
        case StoredFileDecoding::partlyDecoded:
            // The good entries carry on; the original stays for inspection.
            if (const auto aside = setStoredFileAside(path, false, &why))
                qWarning("%s: dropped %s of %s that could not be decoded; the original is kept as %s", owner.name,
                         qPrintable(decoding.dropped), qPrintable(path), qPrintable(*aside));
            else
                keptAsIs = QStringLiteral("%1 of it could not be decoded and a copy could not be set aside (%2)")
                               .arg(decoding.dropped, why);
            break;
        }
    }
    if (!keptAsIs.isEmpty())
        qWarning("%s: %s is left untouched because %s; %s", owner.name, qPrintable(path), qPrintable(keptAsIs),
                 owner.whileKept);
    return keptAsIs;
}
