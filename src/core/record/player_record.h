#pragma once
#include "plans/plan_service.h"
#include "plans/plan_tally.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The player's results over a set of finished plans, in the order they were decided: totals,
// rows by play type and by lottery, runs, drawdown, days and the profit curve. Every figure
// comes from PlanTally, the rule the plan text panel's profit bar uses too.
class PlayerRecord {
public:
    struct Row {
        QString name;
        PlanTally tally;
    };
    // Cumulative profit after the plan at `plan` (an index into plans()).
    struct CurvePoint {
        qint64 atMs = 0;
        double profit = 0;
        int plan = 0;
    };
    // The largest fall of the cumulative profit from a peak to a later trough. `peak` is -1
    // when the fall starts before the first plan (from zero).
    struct Drawdown {
        double amount = 0;
        int peak = -1;
        int trough = -1;
    };
    struct Day {
        QDate date;
        double profit = 0;
        int plans = 0;
    };

    PlayerRecord() = default;
    // Running plans are left out; the rest is ordered by the time each was decided (stable).
    static PlayerRecord of(QList<FinishedPlan> plans);

    const QList<FinishedPlan>& plans() const { return _plans; }
    const PlanTally& totals() const { return _totals; }
    // Play types in the program's order, lotteries by number of plans; only those played.
    const QList<Row>& byPlayType() const { return _byPlayType; }
    const QList<Row>& byLottery() const { return _byLottery; }
    int longestLosingRun() const { return _losingRun; }
    const Drawdown& drawdown() const { return _drawdown; }
    // Days by the local date plans were decided; none without plans.
    std::optional<Day> bestDay() const;
    std::optional<Day> worstDay() const;
    const QList<Day>& days() const { return _days; }
    const QList<CurvePoint>& curve() const { return _curve; }

    // Every plan with its figures as comma-separated text, UTF-8 with a byte-order mark so
    // spreadsheet programs read the Chinese.
    QByteArray csv() const;
    static QStringList csvHeader();

private:
    QList<FinishedPlan> _plans;
    PlanTally _totals;
    QList<Row> _byPlayType;
    QList<Row> _byLottery;
    int _losingRun = 0;
    Drawdown _drawdown;
    QList<Day> _days;
    QList<CurvePoint> _curve;
};
