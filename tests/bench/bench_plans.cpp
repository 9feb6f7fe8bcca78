// Verifying running plans against one new draw.
#include "lottery/issue_calculator.h"
#include "lottery/lottery_catalogue.h"
#include "plans/plan_provider.h"
#include "plans/plan_service.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <benchmark/benchmark.h>

namespace {

QList<PlanRecord> makePlans(int n) {
    QList<PlanRecord> plans;
    const QStringList types{u"定位胆"_qs, u"二星直选"_qs, u"三星直选"_qs, u"二星混选"_qs, u"三星混选"_qs};
    for (int i = 0; i < n; ++i) {
        PlanRecord p;
        p.id = QString::number(i);
        p.lotteryType = i % 3 ? u"腾讯分分彩"_qs : u"重庆时时彩"_qs;
        p.playType = types[i % types.size()];
        p.startIssue = IssueCalculator::addPeriod(u"20260521-0900"_qs, -(i % 10), 1440);
        p.endIssue = IssueCalculator::addPeriod(p.startIssue, 9, 1440);
        p.totalPeriods = 10;
        p.multipliers = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
        p.selectedNumbers = {{0, {1, 2, 3}}, {4, {7}}};
        p.extraCombos = p.playType.startsWith(u"三"_qs) ? QList<QList<int>>{{0, 1, 2}, {2, 3, 4}}
                                                         : QList<QList<int>>{{0, 1}, {3, 4}};
        for (int k = 0; k < 50; ++k)
            p.singleStyleNumbers << QString::number(100 + k * 7);
        p.createdAt = QDateTime::currentDateTime();
        plans << p;
    }
    return plans;
}

// Straightforward walk: the same steps with a catalogue lookup and issue parsing per plan.
int naiveVerify(QList<PlanRecord>& plans, const QString& issue, const QString& code, const LotteryCatalogue& cat) {
    int changed = 0;
    const QList<int> digits = [&] {
        QList<int> d;
        for (const QString& s : code.split(QLatin1Char(',')))
            d << s.trimmed().toInt();
        return d;
    }();
    for (PlanRecord& p : plans) {
        if (p.status != u"inProgress"_qs)
            continue;
        const int perDay = IssueCalculator::getMaxPerDay(p.lotteryType, &cat);
        if (!IssueCalculator::isInRange(issue, p.startIssue, p.endIssue, perDay))
            continue;
        const qint64 period = IssueCalculator::diffPeriods(p.startIssue, issue, perDay) + 1;
        if (period < 1 || period > p.totalPeriods)
            continue;
        benchmark::DoNotOptimize(p.checkHit(digits));
        ++changed;
    }
    return changed;
}

void BM_VerifyPlans_10000(benchmark::State& state) {
    LotteryCatalogue cat;
    QNetworkAccessManager nam;
    PlanService service(&nam, QUrl(u"http://127.0.0.1:9"_qs), nullptr);
    const QList<PlanRecord> plans = makePlans(10000);
    for (auto _ : state) {
        state.PauseTiming();
        PlanProvider store(&service, &cat);
        for (const PlanRecord& p : plans)
            const_cast<QList<PlanRecord>&>(store.plans()).append(p);
        state.ResumeTiming();
        store.onNewDraw(u"腾讯分分彩"_qs, u"20260521-0905"_qs, u"1,3,5,7,9"_qs);
    }
}
BENCHMARK(BM_VerifyPlans_10000)->Unit(benchmark::kMillisecond);

void BM_VerifyPlans_10000_Naive(benchmark::State& state) {
    LotteryCatalogue cat;
    const QList<PlanRecord> plans = makePlans(10000);
    for (auto _ : state) {
        state.PauseTiming();
        QList<PlanRecord> copy = plans;
        copy.detach();
        state.ResumeTiming();
        benchmark::DoNotOptimize(naiveVerify(copy, u"20260521-0905"_qs, u"1,3,5,7,9"_qs, cat));
    }
}
BENCHMARK(BM_VerifyPlans_10000_Naive)->Unit(benchmark::kMillisecond);

// A stored plan whose selectedNumbers list holds 100000 values (a hostile or corrupted record).
QJsonObject hugeSelection() {
    QJsonArray digits;
    for (int i = 0; i < 100000; ++i)
        digits.append(i);
    return QJsonObject{{u"id"_qs, u"p"_qs}, {u"selectedNumbers"_qs, QJsonObject{{u"0"_qs, digits}}}};
}

void BM_ReadPlan_100000Selected(benchmark::State& state) {
    const QJsonObject o = hugeSelection();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanRecord::fromJson(o).selectedNumbers.size());
}
BENCHMARK(BM_ReadPlan_100000Selected)->Unit(benchmark::kMillisecond);

// The straightforward reading: a list searched before each insert, quadratic in the length.
void BM_ReadPlan_100000Selected_Naive(benchmark::State& state) {
    const QJsonArray values = hugeSelection().value(u"selectedNumbers"_qs).toObject().value(u"0"_qs).toArray();
    for (auto _ : state) {
        QList<int> digits;
        for (const QJsonValue& v : values) {
            const int d = v.toInt();
            if (!digits.contains(d))
                digits << d;
        }
        benchmark::DoNotOptimize(digits.size());
    }
}
BENCHMARK(BM_ReadPlan_100000Selected_Naive)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
