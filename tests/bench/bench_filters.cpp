/*
 * Times the number filter on a fully loaded set of criteria for five-, four- and three-digit
 * sizes, and times the reference walk on the same five-digit criteria for comparison. It also
 * times three operations on a prebuilt result: grouping, inverse and the joined text. Each
 * benchmark builds its input once, outside the timed loop, so only the call under test is
 * measured. The "kept" counter reports the survivor count of the last iteration.
 */
#include "filters/filter_criteria.h"
#include "filters/number_filter.h"
#include "filters/reference_filter_walk.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Every criterion of the size active, the composite code lists included; still leaves survivors.
FilterCriteria allCriteria(int size) {
    // Criteria for the given digit count; every call below switches one option on or off in it.
    FilterCriteria c(size);
    using S = FilterOptionSet;
    c.setChecked(S::Types, 0, false); // no 豹子
    c.setLabelChecked(S::Danma, u"0"_s, false);
    // Kills the three lowest sums and the two highest; with nine as the top digit, five digits
    // give 44 and 45, three digits give 26 and 27.
    for (const QString& s :
         {u"0"_s, u"1"_s, u"2"_s, QString::number(9 * size - 1), QString::number(9 * size)})
        c.setLabelChecked(S::KillSums, s, true);
    c.setLabelChecked(S::KillTails, u"7"_s, true);
    c.setLabelChecked(S::KillSpans, u"1"_s, true);
    // QString(size, c) repeats the character once per digit, so "11111" at five digits and "111"
    // at three stay whole-number patterns at every size.
    c.setLabelChecked(S::Kill012, QString(size, u'1'), true);
    c.setLabelChecked(S::Kill012, QString(size, u'2'), true);
    c.setLabelChecked(S::KillBms, QString(size, u'大'), true);
    c.setLabelChecked(S::KillBms, QString(size, u'中'), true);
    c.setLabelChecked(S::KillJo, QString(size, u'奇'), true);
    c.setLabelChecked(S::KillZh, QString(size, u'合'), true);
    // Position p kills digit 9 - p: at five digits, position 0 drops 9 and position 4 drops 5.
    for (int p = 0; p < size; ++p)
        c.setChecked(killPositionSet(p), 9 - p, true);
    // The code texts mix plain spaces, a full-width comma and an ideographic comma as separators.
    c.setCodeText(FilterCodeField::KillTwo, u"12 34，56"_s);
    c.setCodeText(FilterCodeField::MustTwo, u"01 23 45 67 89 13 57 02 46 79"_s);
    c.setCodeText(FilterCodeField::KillThree, u"111 222 333"_s);
    c.setCodeText(FilterCodeField::MustThree, u"012 123 234 345 456 567 678 789 135 246 001 002 003"_s);
    c.setCodeText(FilterCodeField::KillFour, u"1111、9999"_s);
    c.setCodeText(FilterCodeField::MustFour,
                  u"0123 1234 2345 3456 4567 5678 6789 0246 1357 2468 0012 0013 0014"_s);
    return c;
}

void runFast(benchmark::State& state, int size) {
    // Built before the loop, so the timing holds only generate().
    const FilterCriteria c = allCriteria(size);
    int kept = 0;
    for (auto _ : state) {
        FilterResult r = NumberFilter::generate(c);
        // Overwritten every pass; the counter shows the last pass's count.
        kept = r.count();
        // Keeps the result alive so the call is not optimised away.
        benchmark::DoNotOptimize(r);
    }
    state.counters["kept"] = kept;
}

void BM_FiveStarFilter_AllCriteria(benchmark::State& state) {
    runFast(state, 5);
}
void BM_FourStarFilter_AllCriteria(benchmark::State& state) {
    runFast(state, 4);
}
void BM_ThreeStarFilter_AllCriteria(benchmark::State& state) {
    runFast(state, 3);
}

void BM_FiveStarFilter_Reference(benchmark::State& state) {
    const FilterCriteria c = allCriteria(5);
    int kept = 0;
    for (auto _ : state) {
        QStringList r = referenceFilterWalk(c);
        // The reference walk returns a string list, so its length stands in for count().
        kept = int(r.size());
        benchmark::DoNotOptimize(r);
    }
    state.counters["kept"] = kept;
}

void BM_FiveStarFilter_ConvertToGroup(benchmark::State& state) {
    // Criteria with no option changed, giving the input that toGroup converts.
    const FilterResult whole = NumberFilter::generate(FilterCriteria(5));
    for (auto _ : state) {
        FilterResult r = NumberFilter::toGroup(whole);
        benchmark::DoNotOptimize(r);
    }
}

void BM_FiveStarFilter_Inverse(benchmark::State& state) {
    // The inverse starts from a filtered result rather than the full space.
    const FilterResult some = NumberFilter::generate(allCriteria(5));
    for (auto _ : state) {
        FilterResult r = NumberFilter::inverse(some);
        benchmark::DoNotOptimize(r);
    }
}

// The text the result box shows and the clipboard receives, for the whole space.
void BM_FiveStarFilter_JoinedText(benchmark::State& state) {
    const FilterResult whole = NumberFilter::generate(FilterCriteria(5));
    for (auto _ : state) {
        QString s = whole.joined();
        benchmark::DoNotOptimize(s);
    }
}

} // namespace

BENCHMARK(BM_FiveStarFilter_AllCriteria)->Unit(benchmark::kMicrosecond);
// The reference walk is reported in milliseconds, the fast paths in microseconds.
BENCHMARK(BM_FiveStarFilter_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FourStarFilter_AllCriteria)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThreeStarFilter_AllCriteria)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiveStarFilter_ConvertToGroup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiveStarFilter_Inverse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiveStarFilter_JoinedText)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
