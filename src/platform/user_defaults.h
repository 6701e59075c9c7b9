#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// A typed key-value store for the application's settings.
//
// Values keep their type across a save and a load: Boolean, 64-bit integer,
// real, text, data (QByteArray), array (QVariantList) and dictionary
// (QVariantMap). Keys are taken verbatim; "/" and "." have no meaning.
// Reads and writes are safe from any thread. Every change is announced by
// `changed(key)` on the thread that owns the object (the main thread for
// `standard()`), whichever thread wrote.
//
// The file is rewritten atomically on each change (saveStoredFile; a failed
// write is told on stderr once until a write succeeds). Nothing stored is
// lost in silence (loadStoredFile; each case is told on stderr):
// - a file that cannot be decoded is moved aside (".corrupt", never over an
//   earlier copy) and the store starts empty; when another instance moved it
//   first or saved meanwhile, what is there then is read instead;
// - values that cannot be decoded are dropped, the others kept, and a copy
//   of the original is set aside;
// - a file that cannot be read, that is no regular file (a FIFO, a socket,
//   a device, or a link to one), that is larger than any this application
//   writes (kStoredFileCap), or that a newer version wrote, is left as it is:
//   the store runs on defaults and never writes over it (setValue then
//   reports a failed write); a FIFO or device is never even opened;
// - temporary files of a save cut short are removed, and nothing else.
class UserDefaults final : public QObject {
    Q_OBJECT
public:
    explicit UserDefaults(QString filePath, QObject* parent = nullptr);

    // The application's store under the XDG config folder, made on first use.
    static UserDefaults& standard();

    QString filePath() const { return m_filePath; }

    bool contains(const QString& key) const;
    // An invalid QVariant when the key is absent.
    QVariant value(const QString& key) const;
    QStringList keys() const;

    // Typed reads: a value of another type counts as absent.
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> integerValue(const QString& key) const;
    std::optional<double> realValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QByteArray> dataValue(const QString& key) const;

    // Stores a value of one of the kinds above; an invalid QVariant removes.
    // Returns false when the value's type cannot be stored (nothing changes),
    // or when the file could not be written: the value then holds for this
    // run only, and `errorText` (when given) says why the write failed.
    bool setValue(const QString& key, const QVariant& value, QString* errorText = nullptr);
    // False when the file could not be written, as for setValue.
    bool remove(const QString& key, QString* errorText = nullptr);

    // Reloads from disk, for tests that write the file themselves.
    void reload();

signals:
    void changed(const QString& key);

private:
    void load();
    bool saveLocked(QString* errorText) const;
    void announce(const QString& key);

    QString m_filePath;
    mutable QMutex m_mutex;
    QVariantMap m_values;
    // Why the file on disk must not be written over; empty when it may be.
    QString m_keptAsIs;
};
