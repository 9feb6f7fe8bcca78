/*
 * Builds a PlayerRecord in one pass over finished plans and exports it as CSV. of() drops running
 * plans and sorts the rest by finish time. It then tallies each plan with PlanTally and folds it
 * into the totals, the per-play and per-lottery tallies, the losing run, the cumulative curve, the
 * drawdown and the per-day buckets. csv() tallies each plan again and reads the cumulative profit
 * from the curve at the same index, so _curve must stay index-aligned with _plans.
 */
#include "record/player_record.h"

#include "plans/play_types.h"
#include "util/text_numbers.h"

#include <QHash>
#include <algorithm>

namespace {

PlanTally tallyOf(const PlanRecord& p) {
    PlanTally t;
    t.add(p);
    return t;
}

// Fields holding a comma, quote or newline are wrapped in quotes, with inner quotes doubled. For
// example, a"b,c becomes "a""b,c".
QString csvField(const QString& s) {
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString timeText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

} // namespace

PlayerRecord PlayerRecord::of(QList<FinishedPlan> plans) {
    PlayerRecord r;
    plans.removeIf([](const FinishedPlan& f) { return !PlanTally::isFinished(f.plan); });
    std::stable_sort(plans.begin(), plans.end(),
                     [](const FinishedPlan& a, const FinishedPlan& b) { return a.finishedAt < b.finishedAt; });
    r._plans = std::move(plans);
    r._curve.reserve(r._plans.size());

    QHash<QString, PlanTally> byPlay, byLottery;
    QList<QString> lotteryOrder;
    double cumulative = 0, peak = 0;
    // `peakAt` stays -1 while the peak is still the starting zero.
    int peakAt = -1, run = 0;
    for (int i = 0; i < r._plans.size(); ++i) {
        const FinishedPlan& f = r._plans[i];
        const PlanTally one = tallyOf(f.plan);
        r._totals.add(one);
        byPlay[f.plan.playType].add(one);
        if (!byLottery.contains(f.plan.lotteryType))
            lotteryOrder << f.plan.lotteryType;
        byLottery[f.plan.lotteryType].add(one);

        // Any plan that is not lost resets the run. The sequence lost, lost, won, lost gives a
        // longest run of 2.
        run = one.lost ? run + 1 : 0;
        r._losingRun = std::max(r._losingRun, run);

        cumulative += one.profit();
        r._curve.push_back({f.finishedAt.toMSecsSinceEpoch(), cumulative, i});
        // The peak starts at 0. With profits +10, -30, +5 the cumulative values are 10 (peak at
        // 0), then -20 (drawdown 30 from plan 0 to 1), then -15 (a fall of 25, so the drawdown is
        // unchanged).
        if (cumulative > peak) {
            peak = cumulative;
            peakAt = i;
        } else if (peak - cumulative > r._drawdown.amount) {
            r._drawdown = {peak - cumulative, peakAt, i};
        }

        const QDate day = f.finishedAt.date();
        // Buckets rely on the sort by finish time: each date forms one contiguous run, so
        // comparing with the last day is enough.
        if (r._days.isEmpty() || r._days.last().date != day)
            r._days.push_back({day, 0, 0});
        r._days.last().profit += one.profit();
        ++r._days.last().plans;
    }

    // take() removes each known play type from the hash, so the next loop only sees leftover
    // types, in QHash iteration order.
    for (const QString& play : PlayTypes::all())
        if (byPlay.contains(play))
            r._byPlayType.push_back({play, byPlay.take(play)});
    for (auto it = byPlay.begin(); it != byPlay.end(); ++it) // a play type this build does not know
        r._byPlayType.push_back({it.key(), it.value()});
    // Lotteries are listed in first-seen order, so the stable sort by plan count keeps that order
    // among ties.
    for (const QString& name : lotteryOrder)
        r._byLottery.push_back({name, byLottery.value(name)});
    std::stable_sort(r._byLottery.begin(), r._byLottery.end(),
                     [](const Row& a, const Row& b) { return a.tally.plans > b.tally.plans; });
    return r;
}

std::optional<PlayerRecord::Day> PlayerRecord::bestDay() const {
    if (_days.isEmpty())
        return std::nullopt;
    // max_element returns the first of equal maxima, so the earliest day wins a tie. min_element
    // below does the same.
    return *std::max_element(_days.begin(), _days.end(), [](const Day& a, const Day& b) { return a.profit < b.profit; });
}

std::optional<PlayerRecord::Day> PlayerRecord::worstDay() const {
    if (_days.isEmpty())
        return std::nullopt;
    return *std::min_element(_days.begin(), _days.end(), [](const Day& a, const Day& b) { return a.profit < b.profit; });
}

QStringList PlayerRecord::csvHeader() {
    return {QStringLiteral("结束时间"), QStringLiteral("彩种"),     QStringLiteral("玩法"),
            QStringLiteral("起始期号"), QStringLiteral("结束期号"), QStringLiteral("期数"),
            QStringLiteral("结果"),     QStringLiteral("中奖期"),   QStringLiteral("中奖号码"),
            QStringLiteral("投入"),     QStringLiteral("奖金"),     QStringLiteral("盈亏"),
            QStringLiteral("累计盈亏"), QStringLiteral("创建时间")};
}

QByteArray PlayerRecord::csv() const {
    QString text = csvHeader().join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (int i = 0; i < _plans.size(); ++i) {
        const PlanRecord& p = _plans[i].plan;
        const PlanTally t = tallyOf(p);
        // A plan that did not win shows 挂 and leaves the win period and code columns blank.
        const bool won = t.won > 0;
        const QStringList row{timeText(_plans[i].finishedAt),
                              p.lotteryType,
                              p.playType,
                              p.startIssue,
                              p.endIssue,
                              QString::number(p.totalPeriods),
                              won ? QStringLiteral("中") : QStringLiteral("挂"),
                              won ? QString::number(p.winAtPeriod) : QString(),
                              won ? p.winCode : QString(),
                              TextNumbers::money(t.staked),
                              TextNumbers::money(t.prize),
                              TextNumbers::money(t.profit()),
                              TextNumbers::money(_curve[i].profit),
                              timeText(p.createdAt)};
        QStringList fields;
        for (const QString& f : row)
            fields << csvField(f);
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // Prepends the UTF-8 byte-order mark. Every row, header included, ends with CRLF.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}
