/*
 * Rules that turn state into alerts. Plan rules compare a snapshot taken before a store change
 * with the plans after it; the snapshot holds each plan's id, whether it was running and its
 * trailing misses. Draw, omission and planner rules each build alerts for one event under the
 * settings. Every alert gets a key naming its event, which callers use to raise it once. Plan
 * alerts get their texts separately through writeTexts, and summary folds a batch of alerts into
 * one.
 */
#include "alerts/alert_rules.h"

#include "planners/planner.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <array>

namespace AlertRules {

namespace {

// The sign is dropped because the wording says gain or loss; -12.5 shows as "12.50 元".
QString money(double v) { return QString::number(qAbs(v), 'f', 2) + QStringLiteral(" 元"); }

QString planHead(const PlanRecord& p) { return p.lotteryType + QStringLiteral(" · ") + p.playType + QStringLiteral(" · "); }

QString lastIssue(const PlanRecord& p) {
    // A plan without period results shows an empty issue.
    return p.periodResults.isEmpty() ? QString() : PlannerText::shortIssue(p.periodResults.last().issue);
}

} // namespace

// Counts misses from the newest result back to the latest hit; hit, miss, miss gives 2.
int trailingMisses(const PlanRecord& plan) {
    int n = 0;
    for (auto it = plan.periodResults.crbegin(); it != plan.periodResults.crend() && !it->isHit; ++it)
        ++n;
    return n;
}

QList<PlanState> planStates(const QList<PlanRecord>& plans) {
    QList<PlanState> states;
    states.reserve(plans.size());
    for (const PlanRecord& p : plans) {
        // Only "inProgress" counts as running; other plans store 0 misses.
        const bool running = p.status == QLatin1String("inProgress");
        states.append(PlanState{p.id, running, running ? trailingMisses(p) : 0});
    }
    return states;
}

QList<PlanAlert> planChanges(const QList<PlanState>& before, const QList<PlanRecord>& after, const AlertSettings& s) {
    // The store keeps its order across a draw: plans are paired by place, and by id only where
    // the two lists differ.
    QHash<QString, const PlanState*> was;
    // The usual case costs one comparison; the id map is built only at the first mismatch and then
    // reused for the rest of the list. A plan with no earlier state yields null and raises
    // nothing.
    const auto previous = [&](qsizetype i) -> const PlanState* {
        const PlanRecord& p = after[i];
        if (i < before.size() && before[i].id == p.id)
            return &before[i];
        if (was.isEmpty())
            for (const PlanState& b : before)
                was.insert(b.id, &b);
        return was.value(p.id);
    };
    QList<PlanAlert> out;
    const auto add = [&](AlertKind kind, const PlanRecord& p, QString key) {
        PlanAlert& a = out.emplace_back();
        a.alert.kind = kind;
        a.alert.key = std::move(key);
        a.alert.lottery = p.lotteryType;
        a.alert.playType = p.playType;
        a.plan = &p;
    };
    for (qsizetype i = 0; i < after.size(); ++i) {
        const PlanRecord& p = after[i];
        const PlanState* old = previous(i);
        // Only a plan that was running before can raise, so a plan already finished raises nothing
        // again.
        if (!old || !old->running)
            continue;
        // Result keys hold only the plan id, so each plan wins or loses once.
        if (p.status == QLatin1String("win")) {
            if (s.planResult)
                add(AlertKind::planWon, p, QStringLiteral("plan-win|") + p.id);
        } else if (p.status == QLatin1String("lose")) {
            if (s.planResult)
                add(AlertKind::planLost, p, QStringLiteral("plan-lose|") + p.id);
        } else if (p.status == QLatin1String("inProgress") && s.missStreak) {
            const int n = s.missStreakCount;
            // Raised only when the misses cross n. With n = 3, going from 2 to 3 raises and going
            // from 3 to 4 does not. The key holds n, so a later streak of the same length after a
            // hit has the same key.
            if (old->misses < n && trailingMisses(p) >= n)
                add(AlertKind::planMissStreak, p, QStringLiteral("plan-miss|") + p.id + QLatin1Char('|') + QString::number(n));
        }
    }
    return out;
}

void writeTexts(Alert& a, const PlanRecord& p) {
    a.title = Alert::kindLabel(a.kind);
    const QString head = planHead(p);
    switch (a.kind) {
    case AlertKind::planWon:
        // Issue and profit come from the plan's last period result and its current profit.
        a.body = head + QStringLiteral("第") + lastIssue(p) + QStringLiteral("期中奖，盈利 ") + money(p.profit());
        break;
    case AlertKind::planLost:
        a.body = head + QStringLiteral("第") + lastIssue(p) + QStringLiteral("期结束未中，亏损 ") + money(p.profit());
        break;
    case AlertKind::planMissStreak:
        // The count shown is the current run, which can be longer than the setting that triggered
        // it.
        a.body = head + QStringLiteral("已连续 %1 期未中（第%2期）").arg(trailingMisses(p)).arg(lastIssue(p));
        break;
    // Alerts of other kinds keep whatever texts they have.
    default:
        break;
    }
}

// Takes full records for the before side and writes texts for every alert it returns.
QList<Alert> planAlerts(const QList<PlanRecord>& before, const QList<PlanRecord>& after, const AlertSettings& s) {
    QList<Alert> out;
    for (PlanAlert& a : planChanges(planStates(before), after, s)) {
        writeTexts(a.alert, *a.plan);
        out << std::move(a.alert);
    }
    return out;
}

Alert summary(const QList<Alert>& alerts) {
    Alert s;
    s.kind = AlertKind::summary;
    // An empty batch gives a summary with no key or texts.
    if (alerts.isEmpty())
        return s;
    // The key comes from the first alert of the batch.
    s.key = QStringLiteral("summary|") + alerts.first().key;
    s.title = QStringLiteral("%1 条新提醒").arg(alerts.size());
    QStringList counts;
    // Kinds are counted in this fixed order, and only those present are named; the summary kind
    // itself is never counted.
    for (const AlertKind kind : {AlertKind::planWon, AlertKind::planLost, AlertKind::planMissStreak,
                                 AlertKind::plannerPublished, AlertKind::omission, AlertKind::draw}) {
        const auto n = std::count_if(alerts.cbegin(), alerts.cend(), [kind](const Alert& a) { return a.kind == kind; });
        if (n > 0)
            counts << Alert::kindLabel(kind) + QStringLiteral(" %1 条").arg(n);
    }
    s.body = counts.join(QStringLiteral("，"));
    // A field goes into the summary only when every alert has the same value; otherwise it stays
    // empty.
    const auto shared = [&](QString Alert::*field) {
        const QString& first = alerts.first().*field;
        return std::all_of(alerts.cbegin(), alerts.cend(), [&](const Alert& a) { return a.*field == first; }) ? first
                                                                                                             : QString();
    };
    s.lottery = shared(&Alert::lottery);
    s.playType = shared(&Alert::playType);
    return s;
}

std::optional<Alert> plannerAlert(qint64 plannerId, const QString& plannerName, const QString& lottery,
                                  const PlannerEmission& e, const AlertSettings& s) {
    if (!s.plannerPublished)
        return std::nullopt;
    Alert a;
    a.kind = AlertKind::plannerPublished;
    // Emissions without an id are told apart by their first issue.
    a.key = QStringLiteral("planner|%1|%2").arg(plannerId).arg(e.id != 0 ? QString::number(e.id) : e.startIssue);
    a.title = plannerName + QStringLiteral(" 发布新号码");
    QString issues = PlannerText::shortIssue(e.startIssue);
    // A range is shown only when an end issue is given and differs from the start.
    if (!e.endIssue.isEmpty() && e.endIssue != e.startIssue)
        issues += QLatin1Char('-') + PlannerText::shortIssue(e.endIssue);
    QString numbers = PlannerText::positionDigitLines(e.numbers).join(QLatin1Char(' '));
    // When the numbers give no position lines, the raw numbers are shown joined by spaces.
    if (numbers.isEmpty())
        numbers = e.numbers.join(QLatin1Char(' '));
    constexpr int kMaxNumbers = 60;
    // Longer text is cut to 59 characters plus an ellipsis, 60 in all.
    if (numbers.size() > kMaxNumbers)
        numbers = numbers.left(kMaxNumbers - 1) + QChar(0x2026);
    a.body = lottery + QStringLiteral(" 第") + issues + QStringLiteral("期：") + numbers;
    a.lottery = lottery;
    a.plannerId = plannerId;
    return a;
}

QList<Alert> omissionAlerts(const QString& lottery, const QList<DrawRecord>& history, const AlertSettings& s) {
    QList<Alert> out;
    // The record rule needs at least kMinOmissionHistory draws so that "longest" has a meaning.
    const bool record = s.omission && history.size() >= kMinOmissionHistory;
    const int threshold = s.omissionThreshold;
    // Nothing is raised for a lottery not followed, when both rules are off, or for an empty
    // history.
    if (!s.follows(lottery) || (!record && threshold <= 0) || history.isEmpty())
        return out;
    // Per position and digit: the index of its last draw, the longest run without it before
    // that, and the current run since.
    struct Cell {
        int last = -1;
        int longest = 0;
    };
    // Five positions of ten digits each.
    std::array<std::array<Cell, 10>, 5> cells{};
    const int rows = int(history.size());
    // The newest draw is left out of the scan and taken as the current draw; any digit it shows
    // has a run of 0 and is skipped below.
    for (int i = 0; i < rows - 1; ++i) {
        const auto digits = fiveDigitDraw(history.at(i).code);
        // A code that cannot be read still takes up its index, so runs stretch across it.
        if (!digits)
            continue;
        for (int p = 0; p < 5; ++p) {
            Cell& c = cells[p][digits->at(p)];
            // The gap counts the draws in between; with last = 4 and i = 7 the gap is 2, and from
            // last = -1 to i = 4 it is 4.
            c.longest = std::max(c.longest, i - c.last - 1);
            c.last = i;
        }
    }
    const auto newest = fiveDigitDraw(history.last().code);
    if (!newest)
        return out;
    for (int p = 0; p < 5; ++p) {
        for (int d = 0; d < 10; ++d) {
            if (newest->at(p) == d)
                continue;
            const Cell& c = cells[p][d];
            // The newest draw is included in the count. With 100 rows and last = 90, draws 91 to
            // 99 lack the digit, so current is 9. A digit never seen gives current equal to the
            // number of rows.
            const int current = rows - 1 - c.last;
            // The run is named by the draw before it, so each run speaks once per reason.
            const QString since = c.last >= 0 ? history.at(c.last).issue : QStringLiteral("^") + history.first().issue;
            const QString head = PlannerText::positionName(p) + QStringLiteral("位 %1 已 %2 期未出").arg(d).arg(current);
            auto raise = [&](const QString& reason, const QString& tail) {
                Alert a;
                a.kind = AlertKind::omission;
                // The key names the reason, lottery, position, digit and the draw the run started
                // after, so an ongoing run raises each reason once and a new run gets a new key.
                a.key = QStringLiteral("omission-%1|%2|%3|%4|%5").arg(reason, lottery).arg(p).arg(d).arg(since);
                a.title = lottery + QStringLiteral(" 遗漏提醒");
                a.body = head + tail;
                a.lottery = lottery;
                out << a;
            };
            // A digit whose longest earlier gap is 0 never raises a record alert; that covers
            // digits never seen and digits that only came in consecutive draws.
            if (record && c.longest > 0 && current >= c.longest)
                raise(QStringLiteral("record"), QStringLiteral("，达到已载入 %1 期中的最长遗漏").arg(rows));
            // The threshold rule runs apart from the record rule, so one run can raise both; a
            // threshold of 0 or less turns it off.
            if (threshold > 0 && current >= threshold)
                raise(QStringLiteral("threshold"), QStringLiteral("，超过提醒阈值 %1 期").arg(threshold));
        }
    }
    return out;
}

std::optional<Alert> drawAlert(const QString& lottery, const QString& issue, const QString& code,
                               const AlertSettings& s) {
    if (!s.everyDraw || !s.follows(lottery) || issue.isEmpty())
        return std::nullopt;
    Alert a;
    a.kind = AlertKind::draw;
    // The key holds only the lottery and issue, so a poll and a push of the same draw raise one
    // alert.
    a.key = QStringLiteral("draw|") + lottery + QLatin1Char('|') + issue;
    a.title = lottery + QStringLiteral(" 开奖");
    a.body = QStringLiteral("第") + PlannerText::shortIssue(issue) + QStringLiteral("期：") + code;
    a.lottery = lottery;
    return a;
}

} // namespace AlertRules
