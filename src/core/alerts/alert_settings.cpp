/*
 * Stores the alert choices as one compact JSON object in a single preference string and reads them
 * back leniently. fromJson starts from the struct's defaults and lets a field replace its default
 * only when it has the right JSON type, clamping numbers into range. toJson and fromJson use the
 * same field names, so a save followed by a load gives equal settings.
 */
#include "alerts/alert_settings.h"

#include "platform/preferences.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kKey = QStringLiteral("alert_settings");
const QString kTimeFormat = QStringLiteral("HH:mm");

// A field that is absent or not a JSON boolean keeps the fallback, and so does the string "true".
bool boolOr(const QJsonObject& o, const char* key, bool fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() ? v.toBool() : fallback;
}

// A value that is not a JSON number keeps the fallback, and one toInt cannot make an int falls
// back too; the rest is clamped, so a missStreakCount of 100 reads as 50 and 1 reads as 2.
int intIn(const QJsonObject& o, const char* key, int fallback, int lo, int hi) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? qBound(lo, v.toInt(fallback), hi) : fallback;
}

// A missing field reads as empty text. Like any text that is not "HH:mm", it gives an invalid time
// and keeps the fallback.
QTime timeOr(const QJsonObject& o, const char* key, QTime fallback) {
    const QTime t = QTime::fromString(o.value(QLatin1String(key)).toString(), kTimeFormat);
    return t.isValid() ? t : fallback;
}

} // namespace

bool AlertSettings::isQuiet(const QTime& t) const {
    if (!quietHours || quietFrom == quietTo)
        return false;
    if (quietFrom < quietTo)
        return t >= quietFrom && t < quietTo;
    // Quiet hours run over midnight here. With 23:00 to 08:00, both 23:30 and 07:59 are quiet, but
    // 08:00 is not, because the end is exclusive.
    return t >= quietFrom || t < quietTo;
}

QJsonObject AlertSettings::toJson() const {
    return QJsonObject{{QStringLiteral("planResult"), planResult},
                       {QStringLiteral("missStreak"), missStreak},
                       {QStringLiteral("missStreakCount"), missStreakCount},
                       {QStringLiteral("plannerPublished"), plannerPublished},
                       {QStringLiteral("omission"), omission},
                       {QStringLiteral("omissionThreshold"), omissionThreshold},
                       {QStringLiteral("everyDraw"), everyDraw},
                       {QStringLiteral("followedLotteries"), QJsonArray::fromStringList(followedLotteries)},
                       {QStringLiteral("quietHours"), quietHours},
                       {QStringLiteral("quietFrom"), quietFrom.toString(kTimeFormat)},
                       {QStringLiteral("quietTo"), quietTo.toString(kTimeFormat)},
                       {QStringLiteral("closeToTray"), closeToTray}};
}

AlertSettings AlertSettings::fromJson(const QJsonObject& o) {
    AlertSettings s;
    s.planResult = boolOr(o, "planResult", s.planResult);
    s.missStreak = boolOr(o, "missStreak", s.missStreak);
    s.missStreakCount = intIn(o, "missStreakCount", s.missStreakCount, kMinMissStreak, kMaxMissStreak);
    s.plannerPublished = boolOr(o, "plannerPublished", s.plannerPublished);
    s.omission = boolOr(o, "omission", s.omission);
    s.omissionThreshold = intIn(o, "omissionThreshold", s.omissionThreshold, 0, kMaxOmissionThreshold);
    s.everyDraw = boolOr(o, "everyDraw", s.everyDraw);
    // Skips non-strings, empty names and repeats, and keeps the order of first appearance, so
    // ["A", "", "A", 1, "B"] loads as A, B.
    for (const QJsonValue& v : o.value(QLatin1String("followedLotteries")).toArray())
        if (v.isString() && !v.toString().isEmpty() && !s.followedLotteries.contains(v.toString()))
            s.followedLotteries << v.toString();
    s.quietHours = boolOr(o, "quietHours", s.quietHours);
    s.quietFrom = timeOr(o, "quietFrom", s.quietFrom);
    s.quietTo = timeOr(o, "quietTo", s.quietTo);
    s.closeToTray = boolOr(o, "closeToTray", s.closeToTray);
    return s;
}

AlertSettings AlertSettings::load(const Preferences& prefs) {
    // An absent preference reads as empty text. Empty or malformed text gives an empty object(),
    // so every field keeps its default.
    const QByteArray text = prefs.getString(kKey).value_or(QString()).toUtf8();
    return fromJson(QJsonDocument::fromJson(text).object());
}

void AlertSettings::save(Preferences& prefs) const {
    prefs.setString(kKey, QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact)));
}
