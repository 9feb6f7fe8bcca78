#include "alerts/alert_log.h"

#include "platform/preferences.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
const QString kKey = QStringLiteral("alert_log");
}

AlertLog::AlertLog(Preferences* prefs) : _prefs(prefs) {
    const QByteArray text = _prefs->getString(kKey).value_or(QString()).toUtf8();
    for (const QJsonValue& v : QJsonDocument::fromJson(text).array()) {
        if (const auto a = Alert::fromJson(v.toObject()))
            _entries << *a;
        if (_entries.size() == kCapacity)
            break;
    }
}

bool AlertLog::contains(const QString& key) const {
    return std::any_of(_entries.cbegin(), _entries.cend(), [&](const Alert& a) { return a.key == key; });
}

void AlertLog::add(const Alert& alert) {
    _entries.prepend(alert);
    while (_entries.size() > kCapacity)
        _entries.removeLast();
    save();
}

void AlertLog::clear() {
    _entries.clear();
    save();
}

QString AlertLog::timeText(const Alert& alert) { return alert.at.toString(QStringLiteral("MM-dd HH:mm:ss")); }

void AlertLog::save() {
    QJsonArray list;
    for (const Alert& a : std::as_const(_entries))
        list << a.toJson();
    _prefs->setString(kKey, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}
