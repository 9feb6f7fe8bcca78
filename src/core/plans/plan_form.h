#pragma once
#include <QList>
#include <QString>

// One choice of the unit-cost drop-down.
struct _UnitCostOption {
    QString label;
    double value = 0;
};

// One period of a multiplier schedule.
struct _BetRow {
    int period = 0;
    int multiplier = 1;
    double periodCost = 0;
    double totalCost = 0;
    double reward = 0;
    double profit = 0;
    double profitRate = 0;

    bool operator==(const _BetRow&) const = default;
};

// The multiplier schedule shared by every plan entry page: pure arithmetic over parsed inputs.
namespace PlanForm {

enum ProfitMode { RateMode = 0, FixedMode = 1, FreeMode = 2 };

// A period whose target one hit cannot reach.
constexpr int kUnreachableMultiplier = 99;
// Beyond this a stake is no longer a bet anyone places; it also keeps costs finite.
constexpr int kMaxMultiplier = 100000;
constexpr int kMaxPeriods = 50;

struct Params {
    double unitCost = 2.0;
    double odds = 1980;
    int profitMode = RateMode;
    double rate = 10;
    double fixedProfit = 1000;
    int freeMultiplier = 1;
    int totalPeriods = 2;
};

const QList<_UnitCostOption>& unitCostOptions();
// Finite reals and integers only; anything else (empty, letters, "inf", "nan") is the fallback.
double parseReal(const QString& text, double fallback);
int parseInt(const QString& text, int fallback);
// The smallest integer not below x, forgiving the last bits of floating error (57.0000000001 -> 57).
double ceilTolerant(double x);

// Multiplier of `period` (1-based) given the cost of the periods before it.
int _calcMultiplier(const Params& p, int bets, double prize, double costBefore, int period);
QList<_BetRow> _calcBetRows(const Params& p, int bets, double prize);


} // namespace PlanForm
