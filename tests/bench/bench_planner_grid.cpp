// Painting the planner grid and absorbing a burst of live events.
#include "planners/planner_grid.h"
#include "planners/planner_provider.h"
#include "planners/planner_service.h"
#include "net/socket_service.h"
#include "platform/clock.h"
#include "widget_bench_main.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

QList<Planner> planners(int n) {
    QList<Planner> out;
    for (int i = 0; i < n; ++i) {
        Planner p;
        p.id = i + 1;
        p.name = QStringLiteral("计划师%1号·稳健").arg(i + 1);
        p.playType = QStringLiteral("三星直选");
        p.colorState = static_cast<PlannerColorState>(i % 4);
        p.isSubscribed = i % 5 == 0;
        p.type = i % 7 == 0 ? QStringLiteral("ai") : QStringLiteral("algorithm");
        p.stats.totalEmit = 10;
        p.stats.hitRate = 0.37;
        if (i % 2) {
            PlannerEmission e;
            e.currentPeriodIndex = 2;
            p.latestEmission = e;
        }
        out << p;
    }
    return out;
}

// One widget painting 200 cards into an offscreen pixmap.
void BM_PaintGrid200(benchmark::State& state) {
    PlannerCardsView view;
    view.resize(1100, 800);
    view.setPlanners(planners(200), true);
    view.resize(1100, view.heightForWidth(1100));
    QPixmap target(view.size());
    for (auto _ : state) {
        view.render(&target);
        benchmark::DoNotOptimize(target.cacheKey());
    }
}
BENCHMARK(BM_PaintGrid200)->Unit(benchmark::kMillisecond);

// The straightforward form: one child widget per card, as a layout of labels would do.
void BM_PaintGrid200_Widgets(benchmark::State& state) {
    QWidget host;
    host.resize(1100, 1700); // every card inside, as in the single-widget case
    const QList<Planner> list = planners(200);
    for (int i = 0; i < list.size(); ++i) {
        auto* card = new PlannerCardsView(&host);
        card->setPlanners({list[i]}, true);
        card->setGeometry((i % 8) * 136, (i / 8) * 64, 260, 74);
    }
    QPixmap target(host.size());
    for (auto _ : state) {
        host.render(&target);
        benchmark::DoNotOptimize(target.cacheKey());
    }
}
BENCHMARK(BM_PaintGrid200_Widgets)->Unit(benchmark::kMillisecond);

// 1000 verified events in one burst: the work before the single debounced notification.
void BM_Burst1000Events(benchmark::State& state) {
    QNetworkAccessManager nam;
    PlannerService service(&nam, QUrl(QStringLiteral("http://127.0.0.1:9")), nullptr);
    SystemClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        PlannerProvider provider(&service, nullptr, &clock);
        // Seed the list as a refresh would.
        const_cast<QList<Planner>&>(provider.planners()) = planners(200);
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            PlannerVerifiedEvent e;
            e.plannerId = 1 + (i * 7) % 200;
            e.status = i % 3 ? QStringLiteral("inProgress") : QStringLiteral("win");
            e.isHit = i % 3 == 0;
            e.currentPeriodIndex = 1 + i % 3;
            provider.handleVerified(e);
        }
    }
}
BENCHMARK(BM_Burst1000Events)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
