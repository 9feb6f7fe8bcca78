// Number pools of 100000 lines: pasting into a pool box, the full view of a group, the split.
#include "components/number_grid_view.h"
#include "pool/golden_split.h"
#include "pool/pool_widgets.h"
#include "widget_bench_main.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

namespace {

QStringList poolNumbers(int n) {
    QStringList numbers;
    numbers.reserve(n);
    for (int i = 0; i < n; ++i)
        numbers << QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
    return numbers;
}

void shown(QWidget* w) {
    QImage screen(w->size(), QImage::Format_ARGB32_Premultiplied);
    w->render(&screen);
}

// Ctrl+V of 100000 lines into the pool box, until the box is painted.
void BM_PoolPaste(benchmark::State& state) {
    const QString text = poolNumbers(int(state.range(0))).join(u'\n');
    PoolEdit* edit = PoolUi::poolField(QStringLiteral("pool"), QStringLiteral("号码"), nullptr);
    edit->resize(520, 300);
    edit->show();
    QGuiApplication::clipboard()->setText(text);
    for (auto _ : state) {
        state.PauseTiming();
        edit->clear();
        state.ResumeTiming();
        edit->paste();
        shown(edit->viewport());
    }
    if (edit->toPlainText() != text)
        state.SkipWithError("the box does not hold the pasted text");
    delete edit;
}
BENCHMARK(BM_PoolPaste)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same paste into a plain box: one paragraph per line.
void BM_PoolPaste_Plain(benchmark::State& state) {
    QGuiApplication::clipboard()->setText(poolNumbers(int(state.range(0))).join(u'\n'));
    QPlainTextEdit edit;
    edit.resize(520, 300);
    edit.show();
    for (auto _ : state) {
        state.PauseTiming();
        edit.clear();
        state.ResumeTiming();
        edit.paste();
        shown(edit.viewport());
    }
}
BENCHMARK(BM_PoolPaste_Plain)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// 查看完整 of a group: the dialog opened and painted.
void BM_PoolFullView(benchmark::State& state) {
    const QStringList numbers = poolNumbers(int(state.range(0)));
    for (auto _ : state) {
        PoolTextDialog view(QStringLiteral("第 1 组完整号码"), numbers, nullptr);
        view.resize(600, 400);
        view.show();
        shown(&view);
    }
}
BENCHMARK(BM_PoolFullView)->Arg(90000)->Unit(benchmark::kMillisecond);

// The group as one wrapped paragraph.
void BM_PoolFullView_OneParagraph(benchmark::State& state) {
    const QString text = poolNumbers(int(state.range(0))).join(u' ');
    for (auto _ : state) {
        QPlainTextEdit view;
        view.setReadOnly(true);
        view.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        view.setPlainText(text);
        view.resize(600, 400);
        view.show();
        shown(&view);
    }
}
BENCHMARK(BM_PoolFullView_OneParagraph)->Arg(90000)->Unit(benchmark::kMillisecond)->Iterations(5);

// 立刻分割 into 10 groups (10中9).
void BM_GoldenSplit(benchmark::State& state) {
    GoldenSplit model;
    model.setPoolText(poolNumbers(int(state.range(0))).join(u'\n'));
    model.setSplitN(10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.split());
        benchmark::DoNotOptimize(model.groupSize(0));
    }
    state.SetComplexityN(state.range(0));
}
// The straightforward split: every group written out as its own list.
void BM_GoldenSplit_AllGroups(benchmark::State& state) {
    GoldenSplit model;
    model.setPoolText(poolNumbers(int(state.range(0))).join(u'\n'));
    model.setSplitN(10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.split());
        benchmark::DoNotOptimize(model.groups().size());
    }
}
BENCHMARK(BM_GoldenSplit_AllGroups)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_GoldenSplit)->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
