#pragma once
#include <QString>
#include <memory>
#include <optional>

class QSettings;

// The key-value preferences store (never secrets: those go to SecretStore).
class Preferences {
public:
    // Uses the application's standard settings location.
    Preferences();
    // Uses an INI file at the given path (tests, tools).
    explicit Preferences(const QString& iniPath);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<int> getInt(const QString& key) const;
    void setString(const QString& key, const QString& value);
    void setBool(const QString& key, bool value);
    void setInt(const QString& key, int value);
    void remove(const QString& key);
    bool contains(const QString& key) const;
    // False when the store could not be written (full disk, no permission).
    bool sync();

private:
    std::unique_ptr<QSettings> _settings;
    bool _failedBefore = false;
};
