#pragma once
#include "plans/plan_record.h"

// What a set of plans came to, counting only the finished ones (won or lost): the one rule
// behind every profit figure the program shows, so the plan text panel and the player's
// record never disagree.
struct PlanTally {
    int plans = 0;
    int won = 0;
    int lost = 0;
    double staked = 0;
    double prize = 0;

    static bool isFinished(const PlanRecord& p);
    // A running plan changes nothing.
    void add(const PlanRecord& p);
    void add(const PlanTally& other);

    double profit() const { return prize - staked; }
    double winRate() const;    // percent of the finished plans; 0 without any
    double returnRate() const; // profit in percent of the stake; 0 without a stake
};
