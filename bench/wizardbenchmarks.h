#pragma once

#include "controls/programend.h"
#include "forms/seldev.h"

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

#include <functional>

// Starts the wizard as the program starts it, offscreen unless QT_QPA_PLATFORM says
// otherwise, and runs `body` with it shown. Qt takes its own options out of argc and argv.
inline void runWizard(int &argc, char *argv[], const std::function<void()> &body) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    controls::setProgramEndHandler([] {});
    forms::SelDev::instance().Show();
    body();
}

// Runs the benchmarks with the wizard started; `prepare` runs between the start-up and
// the benchmarks.
inline void runWizardBenchmarks(int argc, char *argv[], const std::function<void()> &prepare) {
    runWizard(argc, argv, [&] {
        prepare();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    });
}
