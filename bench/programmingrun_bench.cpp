#include "wizardbenchmarks.h"

#include "forms/devices.h"
#include "forms/program.h"
#include "forms/selcom.h"
#include "forms/seldev.h"
#include "forms/selfile.h"
#include "platform/timer.h"
#include "support/simulateddevice.h"
#include "support/temploadfile.h"

#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using Clock = SimulatedDevice::Clock;

// What a pseudo-terminal holds between the program and the device. Its kernel reports
// none of it as pending output, so the run's drain waits end once the bytes are in it.
constexpr int PtyCapacity = 20 * 1024;
constexpr double FinalPauseSeconds = 3;

const std::string Revision = "<REVISION>\r\nRev 1.0 bench\r\n<REVISION END>\r\n";

// CPU time of the calling thread: the program's one thread, which runs the whole run and
// the serial control; the simulated device reads on a thread of its own.
double threadCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct CpuSample {
    Clock::time_point time;
    double cpuSeconds;
};

// When the byte at `offset` of everything the device received arrived.
Clock::time_point arrivalOf(const std::vector<SimulatedDevice::Arrival> &arrivals,
                            qsizetype offset) {
    qsizetype seen = 0;
    for (const SimulatedDevice::Arrival &arrival : arrivals) {
        seen += arrival.bytes.size();
        if (seen > offset) {
            return arrival.time;
        }
    }
    return arrivals.back().time;
}

// The program's CPU time between two moments, from the samples taken around them.
double cpuBetween(const std::vector<CpuSample> &samples, Clock::time_point from,
                  Clock::time_point to, double &seconds) {
    const CpuSample *first = nullptr;
    const CpuSample *last = nullptr;
    for (const CpuSample &sample : samples) {
        if (first == nullptr && sample.time >= from) {
            first = &sample;
        }
        if (sample.time <= to) {
            last = &sample;
        }
    }
    if (first == nullptr || last == nullptr || last->time <= first->time) {
        seconds = 0;
        return 0;
    }
    seconds = std::chrono::duration<double>(last->time - first->time).count();
    return last->cpuSeconds - first->cpuSeconds;
}

// A whole run of a load file whose code section has `codeBytes` bytes, to a device that
// reads no faster than a line of `baud` (10 bits a byte) and answers the Corvex command.
void programmingRun(benchmark::State &state) {
    const auto codeBytes = static_cast<std::size_t>(state.range(0));
    const auto baud = static_cast<int>(state.range(1));
    const bool corvex = baud == 9600;
    const int bytesPerSecond = baud / 10;

    std::string code(codeBytes, '\0');
    for (std::size_t i = 0; i < codeBytes; ++i) {
        code[i] = static_cast<char>(i * 31 % 251);
    }
    const std::string command = corvex ? "GO" : "";
    const TempLoadFile file(
        Revision + (corvex ? "<COMMAND STRING>\r\nGO\r\n<END COMMAND STRING>\r\n" : "") +
            "<CODE>\r\n" + code,
        corvex ? "QORCBENCH.HEX" : "QOR4BENCH.HEX");

    auto &program = forms::Program::instance();
    auto &list = forms::SelFile::instance().FileList;
    list.setPattern(QStringLiteral("*"));
    list.setPath(QString::fromStdString(file.folder()));
    list.setListIndex(0);
    program.ProgDev.setCaption(corvex ? forms::CorvexTexts.title : forms::QOR4710Texts.title);

    // The final pause must outlast what the pseudo-terminal still holds when the last
    // chunk is handed to it; the port's close would drop those bytes.
    platform::Timer::setTimeScale(
        std::max(1.0, 1.5 * PtyCapacity / bytesPerSecond / FinalPauseSeconds));

    for (auto _ : state) {
        SimulatedDevice device;
        setPorts({device.path()});
        device.setReadRate(bytesPerSecond);
        if (corvex) {
            device.answer("GO", {"FLASH CLEAR"});
        }

        std::vector<CpuSample> samples;
        QTimer sampler;
        sampler.setInterval(100);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            samples.push_back({Clock::now(), threadCpuSeconds()});
        });
        sampler.start();
        samples.push_back({Clock::now(), threadCpuSeconds()});
        program.ProgButton_MouseUp(0, 1, 0, 0, 0);
        sampler.stop();

        const QByteArray received = device.received();
        const QByteArray expected =
            QByteArray::fromStdString(command + code + " "); // the filler ends the last chunk
        if (received != expected) {
            state.SkipWithError("the device did not receive the load file's bytes");
            return;
        }
        const auto arrivals = device.arrivals();
        const auto firstCode = static_cast<qsizetype>(command.size());
        const Clock::time_point first = arrivalOf(arrivals, firstCode);
        const Clock::time_point last = arrivalOf(arrivals, received.size() - 1);
        const double transfer = std::chrono::duration<double>(last - first).count();
        const double ideal = static_cast<double>(received.size() - firstCode - 1) / bytesPerSecond;
        double sampledSeconds = 0;
        const double cpu = cpuBetween(samples, first, last, sampledSeconds);
        const double cpuShare = sampledSeconds > 0 ? cpu / sampledSeconds : 0;

        state.SetIterationTime(transfer);
        state.counters["transfer_s"] = transfer;
        state.counters["ideal_s"] = ideal;
        state.counters["line_rate_pct"] = 100 * ideal / transfer;
        state.counters["cpu_s"] = cpu;
        state.counters["cpu_pct_of_core"] = 100 * cpuShare;
        std::printf("%zu code bytes at %d baud: transfer %.2f s, ideal %.2f s, %.2f %% of the "
                    "line rate; program thread CPU %.3f s in %.1f s, %.2f %% of a core\n",
                    codeBytes, baud, transfer, ideal, 100 * ideal / transfer, cpu, sampledSeconds,
                    100 * cpuShare);
    }
}

} // namespace

BENCHMARK(programmingRun)
    ->Args({1024 * 1024, 115200})
    ->Args({64 * 1024, 9600})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char *argv[]) {
    runWizardBenchmarks(argc, argv, [] {
        auto &ports = forms::SelCom::instance().ComPort;
        ports.AddItem(QStringLiteral("COM1"));
        ports.setItemData(ports.NewIndex(), 1);
        ports.setListIndex(ports.NewIndex());
        // Shown as the user sees it during a run; its activation need not read the file.
        forms::Program::instance().setTag(QStringLiteral("1"));
        forms::SelDev::instance().handOver(forms::Program::instance());
    });
    return 0;
}
