#include "alerts/alert_rules.h"

#include "planners/planner.h"

#include <QHash>
#include <array>

namespace AlertRules {

namespace {

QString money(double v) { return QString::number(qAbs(v), 'f', 2) + QStringLiteral(" 元"); }

QString planHead(const PlanRecord& p) { return p.lotteryType + QStringLiteral(" · ") + p.playType + QStringLiteral(" · "); }

QString lastIssue(const PlanRecord& p) {
    return p.periodResults.isEmpty() ? QString() : PlannerText::shortIssue(p.periodResults.last().issue);
}

Alert planAlert(AlertKind kind, const PlanRecord& p, const QString& key, const QString& body) {
    Alert a;
    a.kind = kind;
    a.key = key;
    a.title = Alert::kindLabel(kind);
    a.body = planHead(p) + body;
    a.lottery = p.lotteryType;
    a.playType = p.playType;
    return a;
}

} // namespace

int trailingMisses(const PlanRecord& plan) {
    int n = 0;
    for (auto it = plan.periodResults.crbegin(); it != plan.periodResults.crend() && !it->isHit; ++it)
        ++n;
    return n;
}

QList<Alert> planAlerts(const QList<PlanRecord>& before, const QList<PlanRecord>& after, const AlertSettings& s) {
    QHash<QString, const PlanRecord*> was;
    for (const PlanRecord& p : before)
        was.insert(p.id, &p);
    QList<Alert> out;
    for (const PlanRecord& p : after) {
        const PlanRecord* old = was.value(p.id);
        if (!old || old->status != QLatin1String("inProgress"))
            continue;
        if (p.status == QLatin1String("win") && s.planResult) {
            out << planAlert(AlertKind::planWon, p, QStringLiteral("plan-win|") + p.id,
                             QStringLiteral("第") + lastIssue(p) + QStringLiteral("期中奖，盈利 ") + money(p.profit()));
        } else if (p.status == QLatin1String("lose") && s.planResult) {
            out << planAlert(AlertKind::planLost, p, QStringLiteral("plan-lose|") + p.id,
                             QStringLiteral("第") + lastIssue(p) + QStringLiteral("期结束未中，亏损 ") + money(p.profit()));
        } else if (p.status == QLatin1String("inProgress") && s.missStreak) {
            const int n = s.missStreakCount;
            if (trailingMisses(p) >= n && trailingMisses(*old) < n)
                out << planAlert(AlertKind::planMissStreak, p,
                                 QStringLiteral("plan-miss|%1|%2").arg(p.id).arg(n),
                                 QStringLiteral("已连续 %1 期未中（第%2期）").arg(trailingMisses(p)).arg(lastIssue(p)));
        }
    }
    return out;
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
    if (!e.endIssue.isEmpty() && e.endIssue != e.startIssue)
        issues += QLatin1Char('-') + PlannerText::shortIssue(e.endIssue);
    QString numbers = PlannerText::positionDigitLines(e.numbers).join(QLatin1Char(' '));
    if (numbers.isEmpty())
        numbers = e.numbers.join(QLatin1Char(' '));
    constexpr int kMaxNumbers = 60;
    if (numbers.size() > kMaxNumbers)
        numbers = numbers.left(kMaxNumbers - 1) + QChar(0x2026);
    a.body = lottery + QStringLiteral(" 第") + issues + QStringLiteral("期：") + numbers;
    a.lottery = lottery;
    a.plannerId = plannerId;
    return a;
}

QList<Alert> omissionAlerts(const QString& lottery, const QList<DrawRecord>& history, const AlertSettings& s) {
    QList<Alert> out;
    const bool record = s.omission && history.size() >= kMinOmissionHistory;
    const int threshold = s.omissionThreshold;
    if (!s.follows(lottery) || (!record && threshold <= 0) || history.isEmpty())
        return out;
    // Per position and digit: the index of its last draw, the longest run without it before
    // that, and the current run since.
    struct Cell {
        int last = -1;
        int longest = 0;
    };
    std::array<std::array<Cell, 10>, 5> cells{};
    const int rows = int(history.size());
    for (int i = 0; i < rows - 1; ++i) {
        const auto digits = fiveDigitDraw(history.at(i).code);
        if (!digits)
            continue;
        for (int p = 0; p < 5; ++p) {
            Cell& c = cells[p][digits->at(p)];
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
            const int current = rows - 1 - c.last;
            // The run is named by the draw before it, so each run speaks once per reason.
            const QString since = c.last >= 0 ? history.at(c.last).issue : QStringLiteral("^") + history.first().issue;
            const QString head = PlannerText::positionName(p) + QStringLiteral("位 %1 已 %2 期未出").arg(d).arg(current);
            auto raise = [&](const QString& reason, const QString& tail) {
                Alert a;
                a.kind = AlertKind::omission;
                a.key = QStringLiteral("omission-%1|%2|%3|%4|%5").arg(reason, lottery).arg(p).arg(d).arg(since);
                a.title = lottery + QStringLiteral(" 遗漏提醒");
                a.body = head + tail;
                a.lottery = lottery;
                out << a;
            };
            if (record && c.longest > 0 && current >= c.longest)
                raise(QStringLiteral("record"), QStringLiteral("，达到已载入 %1 期中的最长遗漏").arg(rows));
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
    a.key = QStringLiteral("draw|") + lottery + QLatin1Char('|') + issue;
    a.title = lottery + QStringLiteral(" 开奖");
    a.body = QStringLiteral("第") + PlannerText::shortIssue(issue) + QStringLiteral("期：") + code;
    a.lottery = lottery;
    return a;
}

} // namespace AlertRules
