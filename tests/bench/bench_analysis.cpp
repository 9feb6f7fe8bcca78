/*
 * Times the filter backtest and the pool set operations, each beside a plain implementation built
 * from text lists, hash sets and a text filter walk. Both sides get identical inputs from a fixed
 * generator. Each benchmark keeps its last hit or result count in a counter, so the two sides can
 * be compared for agreement in the report. The pool benchmarks take the set operation as their
 * argument.
 */
#include "filters/filter_backtest.h"
#include "filters/reference_filter_walk.h"
#include "pool/pool_set_ops.h"
#include "pool/verify_engine.h"

#include <QRegularExpression>
#include <QSet>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A fixed pseudo-random stream, so both sides of a comparison see the same input.
struct Lcg {
    quint32 x = 12345;
    // Linear congruential step modulo 2^32, after which the low eight bits, whose period is
    // shortest, are dropped before the modulo. From 12345 the first state is 87628868, so next(10)
    // returns 342300 % 10 = 0.
    int next(int below) {
        x = x * 1664525u + 1013904223u;
        return int((x >> 8) % quint32(below));
    }
};

QList<DrawRecord> someDraws(int count) {
    Lcg r;
    QList<DrawRecord> out;
    for (int i = 0; i < count; ++i) {
        QStringList digits;
        for (int p = 0; p < 5; ++p)
            digits << QString::number(r.next(10));
        // Issues differ only by their index suffix, and each code is five comma-separated digits.
        out.append(DrawRecord{u"20260101-"_s + QString::number(i), digits.join(u','), {}});
    }
    return out;
}

// A typical five-star filter: a few sums, spans and positions killed, 必出两码.
FilterCriteria fiveStarFilter() {
    FilterCriteria c(5);
    // Five digits sum to between 0 and 45, so these kill the lowest and highest sums.
    for (const QString& s : {u"0"_s, u"1"_s, u"2"_s, u"43"_s, u"44"_s, u"45"_s})
        c.setLabelChecked(FilterOptionSet::KillSums, s, true);
    c.setLabelChecked(FilterOptionSet::KillSpans, u"0"_s, true);
    c.setChecked(killPositionSet(0), 3, true);
    c.setCodeText(FilterCodeField::MustTwo, u"01 23 45 67 89"_s);
    return c;
}

// 100000 numbers of five digits, one a line, drawn with repeats from the space.
QString somePool(quint32 seed) {
    Lcg r{seed};
    QString s;
    // 100000 lines of five digits plus a newline take exactly 600000 characters, so the string
    // does not reallocate while it is built.
    s.reserve(600000);
    for (int i = 0; i < 100000; ++i)
        s += QString::number(r.next(100000)).rightJustified(5, u'0') + u'\n';
    return s;
}

void BM_Backtest_FiveStar1000(benchmark::State& state) {
    const QList<DrawRecord> draws = someDraws(1000);
    const FilterCriteria c = fiveStarFilter();
    qint64 hits = 0;
    for (auto _ : state) {
        const FilterBacktestResult r = FilterBacktest::runFilter(draws, 1000, c, FilterResult(5));
        // Only the last iteration's count is kept, and every iteration runs on the same input.
        hits = r.hits;
        benchmark::DoNotOptimize(r);
    }
    state.counters["hits"] = double(hits);
}

// The plain way: the text walk, a set of texts, the text pool verification.
void BM_Backtest_FiveStar1000_Reference(benchmark::State& state) {
    const QList<DrawRecord> draws = someDraws(1000);
    const FilterCriteria c = fiveStarFilter();
    qint64 hits = 0;
    for (auto _ : state) {
        const QStringList kept = referenceFilterWalk(c);
        const QSet<QString> pool(kept.begin(), kept.end());
        const VerifyResult r = VerifyEngine::run(draws, VerifyMode::direct, pool, {0, 1, 2, 3, 4});
        hits = r.hitPeriods;
        benchmark::DoNotOptimize(r);
    }
    state.counters["hits"] = double(hits);
}

void BM_PoolSetOps_100k(benchmark::State& state) {
    const QString a = somePool(1);
    const QString b = somePool(2);
    // The argument is the enum value registered below, converted back.
    const auto op = PoolSetOp(state.range(0));
    qint64 count = 0;
    for (auto _ : state) {
        const PoolSetOutcome out = PoolSetOps::apply(a, b, op, PoolCompare::Direct);
        count = out.countResult;
        benchmark::DoNotOptimize(out);
    }
    state.counters["result"] = double(count);
}

// The plain way: split with a pattern, hash sets of texts, sort the result.
void BM_PoolSetOps_100k_Reference(benchmark::State& state) {
    const QString a = somePool(1);
    const QString b = somePool(2);
    const auto op = PoolSetOp(state.range(0));
    // Static, so the pattern is compiled once outside the timed loop. It splits on whitespace,
    // commas, semicolons, the CJK enumeration comma and the full-width comma and semicolon.
    static const QRegularExpression separators(u"[\\s,;、，；]+"_s);
    qint64 count = 0;
    for (auto _ : state) {
        const QStringList la = a.split(separators, Qt::SkipEmptyParts);
        const QStringList lb = b.split(separators, Qt::SkipEmptyParts);
        // The pools are drawn with repeats, so these sets hold fewer than 100000 entries and the
        // counts are of distinct numbers.
        const QSet<QString> sa(la.begin(), la.end());
        const QSet<QString> sb(lb.begin(), lb.end());
        QSet<QString> r;
        switch (op) {
        case PoolSetOp::Intersection:
            r = QSet<QString>(sa).intersect(sb);
            break;
        case PoolSetOp::Union:
            r = QSet<QString>(sa).unite(sb);
            break;
        case PoolSetOp::Difference:
            r = QSet<QString>(sa).subtract(sb);
            break;
        case PoolSetOp::SymmetricDifference:
            // Symmetric difference is computed as union minus intersection, each on a fresh copy
            // of sa.
            r = QSet<QString>(sa).unite(sb).subtract(QSet<QString>(sa).intersect(sb));
            break;
        }
        // Sorting and joining make the reference produce ordered text as well as a set.
        QStringList sorted(r.begin(), r.end());
        sorted.sort();
        const QString text = sorted.join(u' ');
        count = sorted.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["result"] = double(count);
}

} // namespace

BENCHMARK(BM_Backtest_FiveStar1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backtest_FiveStar1000_Reference)->Unit(benchmark::kMillisecond);
// Each pool benchmark runs once per listed operation, which reaches the code as state.range(0).
BENCHMARK(BM_PoolSetOps_100k)
    ->Arg(int(PoolSetOp::Intersection))
    ->Arg(int(PoolSetOp::SymmetricDifference))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolSetOps_100k_Reference)
    ->Arg(int(PoolSetOp::Intersection))
    ->Arg(int(PoolSetOp::SymmetricDifference))
    ->Unit(benchmark::kMillisecond);

// BENCHMARK_MAIN supplies main, which parses the benchmark library's flags and runs every
// registration above.
BENCHMARK_MAIN();
