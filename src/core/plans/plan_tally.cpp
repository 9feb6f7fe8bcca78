/*
 * Folds plan records into counts and sums, skipping plans that are neither won nor lost, and
 * derives win and return percentages from the totals.
 */
#include "plans/plan_tally.h"

bool PlanTally::isFinished(const PlanRecord& p) {
    return p.status == QLatin1String("win") || p.status == QLatin1String("lose");
}

void PlanTally::add(const PlanRecord& p) {
    if (!isFinished(p))
        return;
    const bool win = p.status == QLatin1String("win");
    ++plans;
    won += win;
    lost += !win;
    const double stake = p.stake();
    staked += stake;
    // The prize is what the plan's profit adds back to its stake.
    prize += p.profit() + stake;
}

void PlanTally::add(const PlanTally& other) {
    plans += other.plans;
    won += other.won;
    lost += other.lost;
    staked += other.staked;
    prize += other.prize;
}

double PlanTally::winRate() const { return plans > 0 ? double(won) / plans * 100.0 : 0.0; }

// Example: staked 6 with profit 13.8 gives 13.8 / 6 * 100 = 230.
double PlanTally::returnRate() const { return staked > 0 ? profit() / staked * 100.0 : 0.0; }
