#pragma once
#include <QApplication>
#include <benchmark/benchmark.h>

// The main of a benchmark that paints or builds widgets: fonts and a widget toolkit, no screen.
// `check` runs first and stops the run when the benchmark's own results disagree.
inline int runWidgetBenchmarks(int argc, char** argv, bool (*check)() = nullptr) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (check && !check())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
