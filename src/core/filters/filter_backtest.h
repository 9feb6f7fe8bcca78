#pragma once
#include "filters/filter_criteria.h"
#include "filters/filter_result.h"
#include "lottery/lottery_meta.h"
#include "pool/verify_engine.h"

#include <QList>
#include <QString>
#include <optional>

// How a filter's list would have fared against past draws: the drawn digits at the filter's
// positions (the last `size` of the five) either lie in the kept set or not.
struct FilterBacktestResult {
    qint64 periods = 0; // draws that took part (malformed ones are skipped)
    qint64 hits = 0;
    qint64 kept = 0;  // direct numbers the list covers
    qint64 space = 0; // 10^size
    qint64 longestMissRun = 0;
    qint64 currentMissRun = 0; // misses since the newest hit

    double rate() const { return periods > 0 ? double(hits) / double(periods) : 0.0; }
    double expectedRate() const { return space > 0 ? double(kept) / double(space) : 0.0; }
    // The draws are the random part here, the list is fixed: hits ~ Binomial(periods, expectedRate).
    RandomBaseline baseline() const;
    // Distance of the rate from chance in standard deviations; absent when the count cannot vary
    // (nothing or everything kept, no periods).
    std::optional<double> sigmas() const;

    // "回测 <n> 期：命中 <h> 期，命中率 <r>%"
    QString rateText() const;
    // "随机基准 <p>% · 高出 1.8σ（保留 <kept>/<space> 注）"
    QString expectedText() const;
    // "最长连挂 <m> 期 · 当前连挂 <c> 期"
    QString runsText() const;

    bool operator==(const FilterBacktestResult&) const = default;
};

namespace FilterBacktest {
inline constexpr int kPeriodChoices[] = {100, 500, 1000};
inline constexpr int kDefaultPeriods = 1000;

// Every direct number a list covers, one flag each: a 组选 list covers every order of its digits.
DigitPool coveredNumbers(const FilterResult& list);
// The last `periods` draws of `draws` (oldest first) against the list.
FilterBacktestResult run(const QList<DrawRecord>& draws, int periods, const FilterResult& list);
// The list shown when there is one, else what the criteria keep: the walk runs here, so call it
// off the UI thread for five stars.
FilterBacktestResult runFilter(const QList<DrawRecord>& draws, int periods, const FilterCriteria& criteria,
                               const FilterResult& shown);
QString panelTitle();             // "历史回测", also its button
QString periodLabel(int periods); // "近 <N> 期"
QString idleText();
QString loadingText();
QString runningText();
QString noLotteryText();
QString loadFailedText(const QString& failure);
QString emptyHistoryText(); // no usable draws came back for the lottery
} // namespace FilterBacktest
