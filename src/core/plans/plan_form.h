#pragma once
#include <QList>
#include <QString>
#include <limits>
#include <optional>

// One choice of the unit-cost drop-down.
struct UnitCostOption {
    QString label;
    double value = 0;
};

// One period of a multiplier schedule.
struct BetRow {
    int period = 0;
    int multiplier = 1;
    // The rule's multiplier or an amount of this period is beyond what a plan carries or the
    // table can show exactly; the other fields then hold nothing to show.
    bool outOfRange = false;
    double periodCost = 0;
    double totalCost = 0;
    double reward = 0;
    double profit = 0;
    double profitRate = 0;

    bool operator==(const BetRow&) const = default;
};

// The multiplier schedule shared by every plan entry page: pure arithmetic over parsed inputs.
namespace PlanForm {

enum ProfitMode { RateMode = 0, FixedMode = 1, FreeMode = 2 };

// A period whose target one hit cannot reach.
constexpr int kUnreachableMultiplier = 99;
// The largest multiplier a plan record carries.
constexpr qint64 kMaxMultiplier = std::numeric_limits<int>::max();
// Amounts up to this many yuan still print exactly to the fen from a double.
constexpr double kMaxAmount = 1e13;
constexpr int kMaxPeriods = 50;

// The prize of one hit at multiplier 1: odds × unit cost × factor ÷ divisor.
struct PrizeRule {
    qint64 factor = 10;
    qint64 divisor = 2000;
};

struct Params {
    double unitCost = 2.0;
    double odds = 1980;
    int profitMode = RateMode;
    double rate = 10;
    double fixedProfit = 1000;
    int freeMultiplier = 1;
    int totalPeriods = 2;
};

const QList<UnitCostOption>& unitCostOptions();
// Finite reals and integers only; anything else (empty, letters, "inf", "nan") is the fallback.
double parseReal(const QString& text, double fallback);
int parseInt(const QString& text, int fallback);
double prizeOf(const Params& p, PrizeRule rule);

// Multiplier of `period` (1-based) given the cost in yuan of the periods before it, computed on
// the decimal values of the inputs; absent where it cannot be represented.
std::optional<qint64> calcMultiplier(const Params& p, int bets, PrizeRule prize, double costBefore, int period);
QList<BetRow> calcBetRows(const Params& p, int bets, PrizeRule prize);
// The first period the table cannot show, if any.
std::optional<int> firstOutOfRange(const QList<BetRow>& rows);


} // namespace PlanForm
