#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// The main() of a benchmark program that builds widgets: an offscreen
// application (unless a platform is asked for) around the registered
// benchmarks.
inline int runWidgetBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
