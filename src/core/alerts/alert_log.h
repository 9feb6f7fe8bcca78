#pragma once
#include "alerts/alert.h"

#include <QList>
#include <QSet>

class Preferences;

// The record of the last alerts, newest first, kept in preferences under "alert_log".
class AlertLog {
public:
    static constexpr int kCapacity = 200;

    explicit AlertLog(Preferences* prefs);

    const QList<Alert>& entries() const { return _entries; }
    bool contains(const QString& key) const;
    // Adds on top (the last given newest) and drops the oldest past the capacity; saved at once,
    // once for all that are given together.
    void add(const QList<Alert>& alerts);
    void add(const Alert& alert) { add(QList<Alert>{alert}); }
    void clear();

    // When it was raised, as the record shows it: "12-17 09:30:05".
    static QString timeText(const Alert& alert);

private:
    void save();

    Preferences* _prefs;
    QList<Alert> _entries;
    QSet<QString> _keys; // of the entries
};
