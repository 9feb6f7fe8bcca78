/*
 * Wraps QSettings with typed getters that return nothing when a key is absent or its value cannot
 * be read as the asked type, plain setters, and a sync that reports whether the store could be
 * written.
 */
#include "platform/preferences.h"

#include <QFile>
#include <QSettings>

Preferences::Preferences() : _settings(std::make_unique<QSettings>()) {}

Preferences::Preferences(const QString& iniPath)
    : _settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

Preferences::~Preferences() = default;

// Any value that exists is returned as its QVariant text conversion.
std::optional<QString> Preferences::getString(const QString& key) const {
    const QVariant v = _settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

std::optional<bool> Preferences::getBool(const QString& key) const {
    const QVariant v = _settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    // INI files give text back; accept what we wrote and nothing else.
    const QString s = v.toString();
    // A value set during this run keeps its bool type; one read back from an INI file is text and
    // must be exactly "true" or "false".
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (s == QLatin1String("true"))
        return true;
    if (s == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<int> Preferences::getInt(const QString& key) const {
    const QVariant v = _settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    // Parsed through text so INI values and stored ints go the same way; "12abc" or a number
    // outside int range gives nothing.
    const int i = v.toString().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return i;
}

void Preferences::setString(const QString& key, const QString& value) { _settings->setValue(key, value); }
void Preferences::setBool(const QString& key, bool value) { _settings->setValue(key, value); }
void Preferences::setInt(const QString& key, int value) { _settings->setValue(key, value); }
void Preferences::remove(const QString& key) { _settings->remove(key); }
bool Preferences::contains(const QString& key) const { return _settings->contains(key); }
// The first access error reports false straight away and is remembered; after that, or for any
// other error status, the answer is whether the settings file exists and opens for reading and
// writing now.
bool Preferences::sync() {
    _settings->sync();
    const QSettings::Status status = _settings->status();
    if (status == QSettings::NoError)
        return true;
    if (status == QSettings::AccessError && !_failedBefore) {
        _failedBefore = true;
        return false;
    }
    // QSettings keeps its first error for good (an unreadable file included), though it tries
    // every later write again: judge those by whether the file can be written now.
    QFile file(_settings->fileName());
    // A file that does not exist counts as not writable.
    return file.exists() && file.open(QIODevice::ReadWrite);
}
