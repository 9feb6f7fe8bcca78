/*
 * Keeps the alert record as a list of at most kCapacity alerts, newest first, with a set of their
 * keys beside it for contains. The whole list is written as one compact JSON array under a
 * preferences key on every add and every clear.
 */
#include "alerts/alert_log.h"

#include "platform/preferences.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
const QString kKey = QStringLiteral("alert_log");
}

AlertLog::AlertLog(Preferences* prefs) : _prefs(prefs) {
    // A missing or unreadable stored text yields an empty array and so an empty record.
    const QByteArray text = _prefs->getString(kKey).value_or(QString()).toUtf8();
    for (const QJsonValue& v : QJsonDocument::fromJson(text).array()) {
        if (const auto a = Alert::fromJson(v.toObject()))
            _entries << *a;
        // Entries that fromJson rejects are skipped, and reading stops once the capacity is
        // reached.
        if (_entries.size() == kCapacity)
            break;
    }
    for (const Alert& a : std::as_const(_entries))
        _keys.insert(a.key);
}

bool AlertLog::contains(const QString& key) const { return _keys.contains(key); }

void AlertLog::add(const QList<Alert>& alerts) {
    if (alerts.isEmpty())
        return;
    QList<Alert> entries;
    entries.reserve(kCapacity);
    // Walking the given list backwards puts its last alert first. Old entries then fill the
    // remaining room. With 150 old entries and 80 new, the record holds the 80 new ones and the
    // newest 120 old ones.
    for (auto it = alerts.crbegin(); it != alerts.crend() && entries.size() < kCapacity; ++it)
        entries << *it;
    for (auto it = _entries.cbegin(); it != _entries.cend() && entries.size() < kCapacity; ++it)
        entries << *it;
    _entries = std::move(entries);
    // The key set is rebuilt from the survivors, so a dropped alert no longer counts for contains.
    _keys.clear();
    for (const Alert& a : std::as_const(_entries))
        _keys.insert(a.key);
    save();
}

void AlertLog::clear() {
    _entries.clear();
    _keys.clear();
    save();
}

QString AlertLog::timeText(const Alert& alert) { return alert.at.toString(QStringLiteral("MM-dd HH:mm:ss")); }

void AlertLog::save() {
    QJsonArray list;
    for (const Alert& a : std::as_const(_entries))
        list << a.toJson();
    _prefs->setString(kKey, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}
