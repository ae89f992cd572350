#pragma once

#include "controls/programend.h"
#include "forms/seldev.h"

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

#include <functional>

// Runs the benchmarks with the wizard started as the program starts it, offscreen unless
// QT_QPA_PLATFORM says otherwise; `prepare` runs between the start-up and the benchmarks.
inline void runWizardBenchmarks(int argc, char *argv[], const std::function<void()> &prepare) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    controls::setProgramEndHandler([] {});
    forms::SelDev::instance().Show();
    prepare();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
