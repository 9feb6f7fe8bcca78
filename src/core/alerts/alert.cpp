/*
 * Converts alerts to and from their stored JSON form and gives each kind its display label. The
 * kind is stored as a fixed word from one table, which both directions use. The planner id is
 * stored as decimal text and the time as milliseconds since the epoch.
 */
#include "alerts/alert.h"

#include <array>
#include <utility>

namespace {

// The same table serves writing and reading. A kind missing here would be written with an empty
// word and then rejected by fromJson.
constexpr std::array<std::pair<AlertKind, const char*>, 7> kKindWords{{
    {AlertKind::planWon, "planWon"},
    {AlertKind::planLost, "planLost"},
    {AlertKind::planMissStreak, "planMissStreak"},
    {AlertKind::plannerPublished, "plannerPublished"},
    {AlertKind::omission, "omission"},
    {AlertKind::draw, "draw"},
    {AlertKind::summary, "summary"},
}};

} // namespace

QString Alert::kindLabel(AlertKind kind) {
    switch (kind) {
    case AlertKind::planWon: return QStringLiteral("计划中奖");
    case AlertKind::planLost: return QStringLiteral("计划未中");
    case AlertKind::planMissStreak: return QStringLiteral("计划连续未中");
    case AlertKind::plannerPublished: return QStringLiteral("计划师发布");
    case AlertKind::omission: return QStringLiteral("遗漏提醒");
    case AlertKind::draw: return QStringLiteral("开奖提醒");
    case AlertKind::summary: return QStringLiteral("提醒汇总");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

QJsonObject Alert::toJson() const {
    QString word;
    for (const auto& [k, w] : kKindWords)
        if (k == kind)
            word = QString::fromLatin1(w);
    // plannerId is written as text because JSON numbers are read back as doubles, which cannot
    // hold every 64-bit id exactly; the time is written as a number of milliseconds.
    return QJsonObject{{QStringLiteral("kind"), word},
                       {QStringLiteral("key"), key},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("body"), body},
                       {QStringLiteral("lottery"), lottery},
                       {QStringLiteral("playType"), playType},
                       {QStringLiteral("plannerId"), QString::number(plannerId)},
                       {QStringLiteral("at"), at.toMSecsSinceEpoch()},
                       {QStringLiteral("silenced"), silenced}};
}

std::optional<Alert> Alert::fromJson(const QJsonObject& o) {
    const QString word = o.value(QLatin1String("kind")).toString();
    std::optional<AlertKind> kind;
    for (const auto& [k, w] : kKindWords)
        if (word == QLatin1String(w))
            kind = k;
    Alert a;
    a.key = o.value(QLatin1String("key")).toString();
    // An unknown kind word or an empty key rejects the whole object, so the record never holds an
    // alert that cannot be told apart.
    if (!kind || a.key.isEmpty())
        return std::nullopt;
    a.kind = *kind;
    a.title = o.value(QLatin1String("title")).toString();
    a.body = o.value(QLatin1String("body")).toString();
    a.lottery = o.value(QLatin1String("lottery")).toString();
    a.playType = o.value(QLatin1String("playType")).toString();
    // A missing or non-numeric id reads as 0.
    a.plannerId = o.value(QLatin1String("plannerId")).toString().toLongLong();
    // The milliseconds pass through a double, which is exact for any present-day time; a missing
    // "at" reads as 0, the epoch.
    a.at = QDateTime::fromMSecsSinceEpoch(qint64(o.value(QLatin1String("at")).toDouble()));
    a.silenced = o.value(QLatin1String("silenced")).toBool();
    return a;
}
