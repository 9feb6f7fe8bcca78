/*
 * Turns the server's planner JSON into the value types of planner.h and formats planner figures
 * and drawn numbers for display. Each fromJson starts from the struct's defaults and passes one
 * `ok` flag through every strict numeric read, so one wrongly typed number rejects the whole
 * object, while text, list and boolean fields fall back quietly. Planner::fromJson uses the stats
 * and emission readers for its nested objects and fails if they fail; fromSnakeJson renames keys
 * and hands over to the camelCase reader.
 */
#include "planners/planner.h"

#include "net/json_read.h"

#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>

using namespace JsonRead;

namespace {

// Saturates instead of wrapping, so 3000000000 is stored as 2147483647.
int clampInt(qint64 v) { return int(std::clamp<qint64>(v, INT_MIN, INT_MAX)); }

// Missing or null gives no time rather than an invalid one. A space at index 10, between date and
// time, becomes 'T' so the ISO parser accepts that form; text that still fails to parse is dropped
// without rejecting the object.
std::optional<QDateTime> timestamp(const QJsonValue& v) {
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    QString s = text(v).trimmed();
    if (s.size() > 10 && s.at(10) == QLatin1Char(' '))
        s[10] = QLatin1Char('T');
    const QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// Only a real JSON true counts; a string or number gives false without failing the read.
bool boolTrue(const QJsonValue& v) { return v.isBool() && v.toBool(); }

QStringList textList(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& x : v.toArray())
        out << text(x);
    return out;
}

// Entries that are not arrays are skipped, and each element is read with 0 as fallback and clamped
// to int: [[0,2],"x",[4]] gives {{0,2},{4}}.
QList<QList<int>> combos(const QJsonValue& v) {
    QList<QList<int>> out;
    for (const QJsonValue& c : v.toArray()) {
        if (!c.isArray())
            continue;
        QList<int> combo;
        for (const QJsonValue& p : c.toArray())
            combo << clampInt(parsedInt(p, 0));
        out << combo;
    }
    return out;
}

} // namespace

// Exact, case-sensitive match; any other text, empty included, is gray.
PlannerColorState colorStateFromText(const QString& s) {
    if (s == QLatin1String("red"))
        return PlannerColorState::red;
    if (s == QLatin1String("yellow"))
        return PlannerColorState::yellow;
    if (s == QLatin1String("green"))
        return PlannerColorState::green;
    return PlannerColorState::gray;
}

QString PlannerStats::hitRatePercent() const { return hitRateText(hitRate); }

// isfinite is needed because NaN passes both range comparisons.
QString hitRateText(double rate) {
    // A rate outside 0..1 is a server fault; say "unknown" rather than print nonsense.
    if (!std::isfinite(rate) || rate < 0 || rate > 1)
        return QStringLiteral("—");
    // One decimal place: 0.4567 → 45.67 → "45.7%".
    return QString::number(rate * 100.0, 'f', 1) + QLatin1Char('%');
}

std::optional<PlannerStats> PlannerStats::fromJson(const QJsonObject& o) {
    bool ok = true;
    PlannerStats s;
    s.totalEmit = strictInt(o.value(QLatin1String("totalEmit")), 0, ok);
    s.totalHit = strictInt(o.value(QLatin1String("totalHit")), 0, ok);
    s.currentStreak = strictInt(o.value(QLatin1String("currentStreak")), 0, ok);
    s.currentStreakIsHit = boolTrue(o.value(QLatin1String("currentStreakIsHit")));
    s.maxHitStreak = strictInt(o.value(QLatin1String("maxHitStreak")), 0, ok);
    s.maxMissStreak = strictInt(o.value(QLatin1String("maxMissStreak")), 0, ok);
    s.hitRate = strictDouble(o.value(QLatin1String("hitRate")), 0, ok);
    if (!ok)
        return std::nullopt;
    return s;
}

// Both period fields default to 1 and every number is clamped into int after its strict read; an
// unparsable emittedAt leaves the emission without a time instead of rejecting it.
std::optional<PlannerEmission> PlannerEmission::fromJson(const QJsonObject& o) {
    bool ok = true;
    PlannerEmission e;
    e.id = strictInt(o.value(QLatin1String("id")), 0, ok);
    e.lotteryCode = text(o.value(QLatin1String("lotteryCode")));
    e.startIssue = text(o.value(QLatin1String("startIssue")));
    e.endIssue = text(o.value(QLatin1String("endIssue")));
    e.numbers = textList(o.value(QLatin1String("numbers")));
    e.positions = combos(o.value(QLatin1String("positions")));
    e.totalPeriods = clampInt(strictInt(o.value(QLatin1String("totalPeriods")), 1, ok));
    e.totalBets = clampInt(strictInt(o.value(QLatin1String("totalBets")), 0, ok));
    e.status = text(o.value(QLatin1String("status")), QStringLiteral("inProgress"));
    e.currentPeriodIndex = clampInt(strictInt(o.value(QLatin1String("currentPeriodIndex")), 1, ok));
    e.winAtPeriod = clampInt(strictInt(o.value(QLatin1String("winAtPeriod")), 0, ok));
    e.emittedAt = timestamp(o.value(QLatin1String("emittedAt")));
    if (!ok)
        return std::nullopt;
    return e;
}

// Only keys present in the input are copied, so a missing snake_case field takes fromJson's
// default rather than a null. numbers and positions always go through lenientField, as the
// endpoint may send them as JSON text.
std::optional<PlannerEmission> PlannerEmission::fromSnakeJson(const QJsonObject& s) {
    static const std::pair<const char*, const char*> keys[] = {
        {"id", "id"},
        {"lottery_code", "lotteryCode"},
        {"start_issue", "startIssue"},
        {"end_issue", "endIssue"},
        {"total_periods", "totalPeriods"},
        {"total_bets", "totalBets"},
        {"status", "status"},
        {"current_period_index", "currentPeriodIndex"},
        {"win_at_period", "winAtPeriod"},
        {"win_code", "winCode"},
        {"emitted_at", "emittedAt"},
    };
    QJsonObject o;
    for (const auto& [snake, camel] : keys)
        if (s.contains(QLatin1String(snake)))
            o.insert(QLatin1String(camel), s.value(QLatin1String(snake)));
    o.insert(QStringLiteral("numbers"), lenientField(s.value(QLatin1String("numbers"))));
    o.insert(QStringLiteral("positions"), lenientField(s.value(QLatin1String("positions"))));
    return fromJson(o);
}

std::optional<TodayStats> TodayStats::fromJson(const QJsonObject& o) {
    bool ok = true;
    TodayStats t;
    t.todayEmit = strictInt(o.value(QLatin1String("todayEmit")), 0, ok);
    t.todayHit = strictInt(o.value(QLatin1String("todayHit")), 0, ok);
    t.todayMaxHitStreak = strictInt(o.value(QLatin1String("todayMaxHitStreak")), 0, ok);
    t.todayMaxMissStreak = strictInt(o.value(QLatin1String("todayMaxMissStreak")), 0, ok);
    t.currentStreak = strictInt(o.value(QLatin1String("currentStreak")), 0, ok);
    t.currentStreakIsHit = boolTrue(o.value(QLatin1String("currentStreakIsHit")));
    t.hitRate = strictDouble(o.value(QLatin1String("hitRate")), 0, ok);
    if (!ok)
        return std::nullopt;
    return t;
}

// The id must be a JSON number; a missing or otherwise typed id rejects the planner before any
// other field is read.
std::optional<Planner> Planner::fromJson(const QJsonObject& o) {
    const QJsonValue idV = o.value(QLatin1String("id"));
    if (!idV.isDouble())
        return std::nullopt;
    bool ok = true;
    Planner p;
    p.id = strictInt(idV, 0, ok);
    p.name = text(o.value(QLatin1String("name")));
    p.avatarColor = text(o.value(QLatin1String("avatarColor")), p.avatarColor);
    p.type = text(o.value(QLatin1String("type")), p.type);
    p.algorithmId = text(o.value(QLatin1String("algorithmId")));
    p.playType = text(o.value(QLatin1String("playType")));
    // Absent or null means no codes; any other non-array type rejects the planner instead of
    // reading as empty.
    const QJsonValue codes = o.value(QLatin1String("lotteryCodes"));
    if (!codes.isUndefined() && !codes.isNull() && !codes.isArray())
        return std::nullopt;
    p.lotteryCodes = textList(codes);
    p.totalPeriods = clampInt(strictInt(o.value(QLatin1String("totalPeriods")), 1, ok));
    p.description = text(o.value(QLatin1String("description")));
    // Missing stats keep the zeroed defaults, but a non-object or one failing its own strict reads
    // rejects the whole planner.
    const QJsonValue stats = o.value(QLatin1String("stats"));
    if (!stats.isUndefined() && !stats.isNull()) {
        if (!stats.isObject())
            return std::nullopt;
        const auto s = PlannerStats::fromJson(stats.toObject());
        if (!s)
            return std::nullopt;
        p.stats = *s;
    }
    p.colorState = colorStateFromText(text(o.value(QLatin1String("colorState"))));
    // Only an object is parsed; another type leaves latestEmission unset, while an object that
    // fails to parse rejects the planner.
    const QJsonValue latest = o.value(QLatin1String("latestEmission"));
    if (latest.isObject()) {
        p.latestEmission = PlannerEmission::fromJson(latest.toObject());
        if (!p.latestEmission)
            return std::nullopt;
    }
    p.lastEmitAt = timestamp(o.value(QLatin1String("lastEmitAt")));
    // Left unset, not empty, when absent or null, so absence stays distinguishable from an empty
    // string.
    const QJsonValue lel = o.value(QLatin1String("lastEmitLottery"));
    if (!lel.isUndefined() && !lel.isNull())
        p.lastEmitLottery = text(lel);
    const QJsonValue lei = o.value(QLatin1String("lastEmitIssue"));
    if (!lei.isUndefined() && !lei.isNull())
        p.lastEmitIssue = text(lei);
    p.isSubscribed = boolTrue(o.value(QLatin1String("isSubscribed")));
    if (!ok)
        return std::nullopt;
    return p;
}

namespace PlannerText {

// Keeps the trailing run of digits, e.g. "X0042" → "0042"; an issue not ending in a digit comes
// back unchanged.
QString shortIssue(const QString& issue) {
    static const QRegularExpression tail(QStringLiteral("(\\d+)$"));
    const auto m = tail.match(issue);
    return m.hasMatch() ? m.captured(1) : issue;
}

// Indices 0 to 4 map to the five names in order; any other index, e.g. 7, comes back as "7".
QString positionName(int index) {
    static const QString names[5] = {QStringLiteral("万"), QStringLiteral("千"), QStringLiteral("百"),
                                     QStringLiteral("十"), QStringLiteral("个")};
    return index >= 0 && index < 5 ? names[index] : QString::number(index);
}

// Only the first entry decides the form. Entries without exactly one colon or with a non-numeric
// index are skipped, and QMap orders groups by index: ["2:5","0:1","0:3"] gives "万：1 3" then
// "百：5".
QStringList positionDigitLines(const QStringList& numbers) {
    if (numbers.isEmpty() || !numbers.first().contains(QLatin1Char(':')))
        return {};
    QMap<int, QStringList> groups;
    for (const QString& n : numbers) {
        const QStringList parts = n.split(QLatin1Char(':'));
        if (parts.size() != 2)
            continue;
        bool ok = false;
        const int index = parts[0].trimmed().toInt(&ok);
        if (!ok)
            continue;
        groups[index] << parts[1].trimmed();
    }
    QStringList lines;
    for (auto it = groups.begin(); it != groups.end(); ++it)
        lines << positionName(it.key()) + QStringLiteral("：") + it.value().join(QLatin1Char(' '));
    return lines;
}

// Position-digit lists copy one position per line, plain lists on one line, ["1","2"] → "1 2". The
// form is tested again here so a colon list whose entries were all skipped copies as an empty
// string instead of as plain numbers.
QString copyText(const QStringList& numbers) {
    const QStringList lines = positionDigitLines(numbers);
    if (!numbers.isEmpty() && numbers.first().contains(QLatin1Char(':')))
        return lines.join(QLatin1Char('\n'));
    return numbers.join(QLatin1Char(' '));
}

} // namespace PlannerText
