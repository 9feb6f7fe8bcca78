/*
 * Parses the plan form's inputs and turns them into a multiplier schedule in exact integer
 * arithmetic. Each input is scaled to millionths in a 128-bit integer. ExactRule then expresses
 * the one-hit prize, the cost of one period at multiplier 1 and the fixed target in a common
 * sub-yuan unit. For each period, it picks the smallest multiplier whose hit covers everything
 * spent so far plus the target. calcBetRows walks the periods while accumulating the cost; from
 * the first period whose multiplier or amounts leave the limits, that period and all later ones
 * are marked out of range.
 */
#include "plans/plan_form.h"

#include <cmath>

namespace PlanForm {

// Options run from cheapest to dearest, so index 7 is 2 yuan.
const QList<UnitCostOption>& unitCostOptions() {
    static const QList<UnitCostOption> options{
        {QStringLiteral("1厘"), 0.001}, {QStringLiteral("2厘"), 0.002}, {QStringLiteral("1分"), 0.01},
        {QStringLiteral("2分"), 0.02},  {QStringLiteral("1角"), 0.1},   {QStringLiteral("2角"), 0.2},
        {QStringLiteral("1元"), 1.0},   {QStringLiteral("2元"), 2.0}};
    return options;
}

double parseReal(const QString& text, double fallback) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

int parseInt(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

double prizeOf(const Params& p, PrizeRule rule) {
    return p.odds * p.unitCost * double(rule.factor) / double(rule.divisor);
}

namespace {

__extension__ typedef __int128 Wide; // wide enough that no rule of 64-bit inputs overflows silently

// Inputs are read to the millionth, so a typed decimal is taken at its written value.
constexpr qint64 kScale = 1'000'000;
// Capping inputs at 1e12 keeps x × kScale within 1e18, inside what llround's long long can return.
constexpr double kMaxInput = 1e12;

// Each value becomes whole millionths: 0.1 becomes 100000, and 2 yuan becomes 2000000.
std::optional<Wide> scaled(double x) {
    if (!std::isfinite(x) || std::fabs(x) > kMaxInput)
        return std::nullopt;
    return Wide(std::llround(x * double(kScale)));
}

// Overflow-checked steps: a schedule that overflows is out of range, never a wrapped number.
struct Checked {
    // Once a step has failed, later steps skip the builtin and return 0, so one check of ok covers
    // a whole chain.
    bool ok = true;
    Wide mul(Wide a, Wide b) {
        Wide r = 0;
        ok = ok && !__builtin_mul_overflow(a, b, &r);
        return r;
    }
    Wide add(Wide a, Wide b) {
        Wide r = 0;
        ok = ok && !__builtin_add_overflow(a, b, &r);
        return r;
    }
};

// -7÷2 truncates to -3, which is already the ceiling of -3.5; 7÷2 gives 3 + 1 = 4.
Wide ceilDiv(Wide n, Wide d) { // d > 0; division truncates, which is the ceiling below zero
    return n / d + (n > 0 && n % d != 0 ? 1 : 0);
}

// The rule in whole units of 1 / (kScale² × divisor) yuan.
class ExactRule {
public:
    ExactRule(const Params& p, int bets, PrizeRule rule) : _p(p) {
        const auto odds = scaled(p.odds);
        const auto unit = scaled(p.unitCost);
        if (!odds || !unit || rule.factor <= 0 || rule.divisor <= 0) {
            _c.ok = false;
            return;
        }
        // In these units, one yuan is kScale² × divisor, so prize works out to odds × unit ×
        // factor ÷ divisor yuan and betCost to bets × unit yuan. An unreadable fixed profit or
        // rate fails the rule only in the mode that uses it.
        const Wide perYuanScale = _c.mul(kScale, rule.divisor);
        yuan = _c.mul(kScale, perYuanScale);
        prize = _c.mul(_c.mul(*odds, *unit), rule.factor);
        betCost = _c.mul(_c.mul(Wide(bets), *unit), perYuanScale);
        if (const auto f = scaled(p.fixedProfit))
            _target = _c.mul(*f, perYuanScale);
        else if (p.profitMode == FixedMode)
            _c.ok = false;
        if (const auto r = scaled(p.rate))
            _rate = *r;
        else if (p.profitMode == RateMode)
            _c.ok = false;
    }

    bool ok() const { return _c.ok; }

    // RateMode needs m×prize ≥ h × (costBefore + m×betCost), so m ≥ h×costBefore ÷ (prize −
    // h×betCost). For example, 19.8 prize, 2 cost, 10% and 2 spent give 2.2÷17.6, rounded up to 1.
    // FixedMode needs m ≥ (costBefore + target) ÷ (prize − betCost), so a target of 1000 gives
    // 1002÷17.8, rounded up to 57.
    std::optional<qint64> multiplier(Wide costBefore, int period) {
        if (!_c.ok)
            return std::nullopt;
        if (period <= 1)
            return 1;
        Wide m = 0;
        switch (_p.profitMode) {
        case RateMode: {
            // h = (rate + 100) ÷ 100, kept as a fraction.
            const Wide hDen = Wide(100) * kScale;
            const Wide hNum = _c.add(_rate, hDen);
            const Wide margin = _c.add(_c.mul(prize, hDen), -_c.mul(betCost, hNum));
            if (!_c.ok)
                return std::nullopt;
            // A non-positive margin means no multiplier can meet the target, so the fixed 99 is
            // returned instead of a division.
            if (margin <= 0)
                return kUnreachableMultiplier;
            m = ceilDiv(_c.mul(costBefore, hNum), margin);
            break;
        }
        case FixedMode: {
            const Wide margin = _c.add(prize, -betCost);
            if (!_c.ok)
                return std::nullopt;
            if (margin <= 0)
                return kUnreachableMultiplier;
            m = ceilDiv(_c.add(costBefore, _target), margin);
            break;
        }
        default:
            m = _p.freeMultiplier;
        }
        if (!_c.ok || m > kMaxMultiplier)
            return std::nullopt;
        // A free or computed multiplier below 1 is raised to 1.
        return qint64(std::max<Wide>(m, 1));
    }

    Wide yuan = 1;
    Wide prize = 0;
    Wide betCost = 0;

private:
    Params _p;
    Checked _c;
    Wide _target = 0;
    Wide _rate = 0;
};

double inYuan(Wide amount, Wide yuan) { return double(static_cast<long double>(amount) / static_cast<long double>(yuan)); }

} // namespace

std::optional<qint64> calcMultiplier(const Params& p, int bets, PrizeRule prize, double costBefore, int period) {
    ExactRule rule(p, bets, prize);
    const auto cost = scaled(costBefore);
    if (!cost || !rule.ok())
        return std::nullopt;
    // Scaled yuan are in millionths, and multiplying by kScale × divisor brings them to the rule's
    // units.
    return rule.multiplier(*cost * (rule.yuan / kScale), period);
}

QList<BetRow> calcBetRows(const Params& p, int bets, PrizeRule prize) {
    QList<BetRow> rows;
    const int periods = std::clamp(p.totalPeriods, 1, kMaxPeriods);
    rows.reserve(periods);
    ExactRule rule(p, bets, prize);
    // The amount limit is converted into rule units once, so each check is a plain comparison.
    const Wide maxAmount = Wide(qint64(kMaxAmount)) * rule.yuan;
    Wide total = 0;
    bool inRange = rule.ok();
    for (int i = 1; i <= periods; ++i) {
        BetRow r;
        r.period = i;
        const auto m = inRange ? rule.multiplier(total, i) : std::nullopt;
        Checked c;
        const Wide cost = m ? c.mul(rule.betCost, *m) : 0;
        const Wide nextTotal = c.add(total, cost);
        const Wide reward = m ? c.mul(rule.prize, *m) : 0;
        // Once a period is out of range, the cost before every later one is unknown.
        const auto within = [&](Wide v) { return v <= maxAmount && v >= -maxAmount; };
        inRange = inRange && m && c.ok && within(nextTotal) && within(reward) && within(cost);
        if (!inRange) {
            r.outOfRange = true;
            r.multiplier = 0;
            rows << r;
            continue;
        }
        total = nextTotal;
        // Profit is measured against the total including this period. Example: Dingweidan at 2
        // yuan with 10% gives cost 2, reward 19.8 and profit 17.8 (890%) in the first period, then
        // 15.8 (395%) in the second.
        const Wide profit = reward - total;
        r.multiplier = int(*m);
        r.periodCost = inYuan(cost, rule.yuan);
        r.totalCost = inYuan(total, rule.yuan);
        r.reward = inYuan(reward, rule.yuan);
        r.profit = inYuan(profit, rule.yuan);
        // A zero total, as with a unit cost of 0, shows a rate of 0 instead of dividing.
        r.profitRate = total != 0 ? double(static_cast<long double>(profit) * 100 / static_cast<long double>(total)) : 0;
        rows << r;
    }
    return rows;
}

std::optional<int> firstOutOfRange(const QList<BetRow>& rows) {
    for (const BetRow& r : rows)
        if (r.outOfRange)
            return r.period;
    return std::nullopt;
}

} // namespace PlanForm
