/*
 * Measures how a filter's number list would have fared against past draws and formats that result
 * and the backtest panel's texts. run expands the list into a DigitPool with coveredNumbers. It
 * then checks the last `size` digit positions of the most recent draws in direct mode through
 * VerifyEngine and copies the engine's counts into a FilterBacktestResult. The result's text
 * methods derive the hit rate and a binomial baseline from those counts.
 */
#include "filters/filter_backtest.h"

#include "filters/filter_catalog.h"
#include "filters/number_filter.h"
#include "util/text_numbers.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Packs the low `size` digits in ascending order, so every ordering of a digit multiset gets one
// key. Size 3: 312 gives 123, and 120 gives 012, which is 12. The key is always below 10^size, and
// size must not exceed 5.
int sortedKey(int number, int size) {
    int digits[5];
    for (int i = 0; i < size; ++i, number /= 10)
        digits[i] = number % 10;
    std::sort(digits, digits + size);
    int key = 0;
    for (int i = 0; i < size; ++i)
        key = key * 10 + digits[i];
    return key;
}

QString percent(double fraction) {
    return TextNumbers::money(fraction * 100.0) + u'%';
}

} // namespace

RandomBaseline FilterBacktestResult::baseline() const {
    // The standard error of a binomial rate is sqrt(p(1 - p) / n); p = 0.3 over 100 periods gives
    // about 0.046. With no periods it is 0.
    const double p = expectedRate();
    const double sd = periods > 0 ? std::sqrt(p * (1.0 - p) / double(periods)) : 0.0;
    return {p, sd};
}

std::optional<double> FilterBacktestResult::sigmas() const {
    return baseline().deviations(rate());
}

QString FilterBacktestResult::rateText() const {
    return u"回测 "_s + QString::number(periods) + u" 期：命中 "_s + QString::number(hits) +
           u" 期，命中率 "_s + percent(rate());
}

QString FilterBacktestResult::expectedText() const {
    return baseline().text(rate()) + u"（保留 "_s + QString::number(kept) + u'/' + QString::number(space) +
           u" 注）"_s;
}

QString FilterBacktestResult::runsText() const {
    return u"最长连挂 "_s + QString::number(longestMissRun) + u" 期 · 当前连挂 "_s +
           QString::number(currentMissRun) + u" 期"_s;
}

namespace FilterBacktest {

DigitPool coveredNumbers(const FilterResult& list) {
    const int size = list.size();
    DigitPool pool(size);
    if (!list.isGroup()) {
        for (int n : list.numbers())
            pool.addValue(n);
        return pool;
    }
    // A group entry stands for its digit multiset; every number with that multiset wins.
    const int space = FilterCatalog::spaceSize(size);
    // One flag per sorted-digit key. Entries outside 0..space-1 are ignored, and every direct
    // number whose key is flagged is then added. For size 2, the entry 12 covers both 12 and 21.
    std::vector<quint8> keys(std::size_t(space), 0);
    for (int n : list.numbers())
        if (n >= 0 && n < space)
            keys[std::size_t(sortedKey(n, size))] = 1;
    for (int n = 0; n < space; ++n)
        if (keys[std::size_t(sortedKey(n, size))])
            pool.addValue(n);
    return pool;
}

FilterBacktestResult run(const QList<DrawRecord>& draws, int periods, const FilterResult& list) {
    const int size = list.size();
    const DigitPool pool = coveredNumbers(list);
    QList<int> positions;
    // The filter's digits are the last `size` positions of the draw; size 3 reads positions 2, 3,
    // 4.
    for (int p = 5 - size; p < 5; ++p)
        positions << p;
    // A negative period count becomes 0, which starts at the end and selects no draws. A count
    // larger than the history selects all of it.
    const qsizetype from = std::max<qsizetype>(0, draws.size() - std::max(0, periods));
    const VerifyResult verified = VerifyEngine::run(draws.mid(from), VerifyMode::direct, pool, positions);

    FilterBacktestResult r;
    r.periods = verified.totalPeriods;
    r.hits = verified.hitPeriods;
    // kept is the size of the expanded pool, so a group list counts every ordering it covers.
    r.kept = pool.size();
    r.space = FilterCatalog::spaceSize(size);
    r.longestMissRun = verified.maxMissStreak;
    r.currentMissRun = verified.currentOmission;
    return r;
}

FilterBacktestResult runFilter(const QList<DrawRecord>& draws, int periods, const FilterCriteria& criteria,
                               const FilterResult& shown) {
    // A non-empty shown list wins. Otherwise the criteria are evaluated here, which can walk the
    // whole number space.
    if (!shown.isEmpty())
        return run(draws, periods, shown);
    return run(draws, periods, NumberFilter::generate(criteria));
}

QString panelTitle() {
    return u"历史回测"_s;
}

QString periodLabel(int periods) {
    return u"近 "_s + QString::number(periods) + u" 期"_s;
}

QString idleText() {
    return u"用当前号码（未生成时按当前条件）对照所选彩种的历史开奖，看命中率是否高于随机"_s;
}

QString loadingText() {
    return u"正在拉取开奖数据..."_s;
}

QString runningText() {
    return u"正在回测..."_s;
}

QString noLotteryText() {
    return u"暂无可选彩种，无法回测"_s;
}

QString loadFailedText(const QString& failure) {
    return u"拉取开奖失败："_s + failure;
}

QString emptyHistoryText() {
    return u"该彩种暂无开奖数据，无法回测"_s;
}

} // namespace FilterBacktest
