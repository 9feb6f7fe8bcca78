#include "plans/plan_form.h"

#include <cmath>

namespace PlanForm {

const QList<_UnitCostOption>& unitCostOptions() {
    static const QList<_UnitCostOption> options{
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

double ceilTolerant(double x) {
    const double eps = 1e-9 * std::max(1.0, std::fabs(x));
    return std::ceil(x - eps);
}

namespace {

int bounded(double m) {
    if (!(m >= 1)) // also NaN
        return 1;
    if (m > kMaxMultiplier)
        return kMaxMultiplier;
    return int(m);
}

// A margin this close to zero is no margin: dividing by it only produces overflow.
bool noMargin(double d, double prize) { return d <= 1e-9 * std::max(1.0, std::fabs(prize)); }

} // namespace

int _calcMultiplier(const Params& p, int bets, double prize, double costBefore, int period) {
    if (period <= 1)
        return 1;
    switch (p.profitMode) {
    case RateMode: {
        const double h = p.rate / 100.0 + 1.0;
        const double d = prize - bets * p.unitCost * h;
        if (noMargin(d, prize))
            return kUnreachableMultiplier;
        return bounded(ceilTolerant(costBefore * h / d));
    }
    case FixedMode: {
        const double d = prize - bets * p.unitCost;
        if (noMargin(d, prize))
            return kUnreachableMultiplier;
        return bounded(ceilTolerant((costBefore + p.fixedProfit) / d));
    }
    default:
        return bounded(p.freeMultiplier);
    }
}

QList<_BetRow> _calcBetRows(const Params& p, int bets, double prize) {
    QList<_BetRow> rows;
    const int periods = std::clamp(p.totalPeriods, 1, kMaxPeriods);
    rows.reserve(periods);
    double total = 0;
    for (int i = 1; i <= periods; ++i) {
        _BetRow r;
        r.period = i;
        r.multiplier = _calcMultiplier(p, bets, prize, total, i);
        r.periodCost = bets * p.unitCost * r.multiplier;
        total += r.periodCost;
        r.totalCost = total;
        r.reward = prize * r.multiplier;
        r.profit = r.reward - total;
        r.profitRate = total != 0 ? r.profit / total * 100 : 0;
        rows << r;
    }
    return rows;
}

} // namespace PlanForm
