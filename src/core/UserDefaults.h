#pragma once

#include <core/SaveNotice.h>

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The per-user key-value store for preferences that stay on this computer: a JSON object
// file, read once at creation and written back whole, atomically, on every change. Unlike
// an INI QSettings it keeps the type a value was stored with, so a reader can tell a
// stored bool from the integer 1 and the integer 900 from the double 900.
//
// Main thread only. A change made by another process is not seen until the next start.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    using Value = std::variant<bool, qint64, double, QString, QStringList>;

    // The store over the file at `filePath`; an empty path keeps everything in memory.
    explicit UserDefaults(const QString& filePath, QObject* parent = nullptr);

    // "<config folder>/Larkspan/defaults.json", or empty when the user has no usable
    // absolute config folder (no HOME): writing to the root folder instead would put the
    // file where other users read it, or fail in odd ways.
    static QString standardPath();

    QString filePath() const { return m_path; }

    // The value under `key`; nothing when no value is stored or the stored entry is not one
    // of the kinds above (it is then kept in the file as it is).
    std::optional<Value> object(const QString& key) const;

    // Each gives nothing unless the stored value has exactly that type.
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> integer(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QStringList> stringArray(const QString& key) const;

    // Stores the value and writes the file at once, also when the value is unchanged.
    void set(const QString& key, const Value& value);
    // Removes the key and writes the file; a missing key changes nothing.
    void remove(const QString& key);

    // Tells the user when the file cannot be written (see SaveNotice).
    void setNotifier(Notifier* notifier) { m_saveNotice.setNotifier(notifier); }

Q_SIGNALS:
    // After a set or remove that changed the stored value of `key`.
    void changed(const QString& key);

private:
    void load();
    void save();

    QString m_path;
    QJsonObject m_root;
    // The file was there but could not be read or parsed, or a link stood in its place: it is
    // moved aside before the first write, so a damaged file can still be looked at or
    // repaired, and a link is never written through.
    bool m_unreadable = false;
    SaveNotice m_saveNotice;
};
