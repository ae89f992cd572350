#include "wizardbenchmarks.h"

#include "forms/program.h"
#include "forms/seldev.h"
#include "forms/selfile.h"
#include "loadfile/loadfilereader.h"
#include "platform/binaryfile.h"
#include "support/temploadfile.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t MiB = 1024 * 1024;

const std::string Head = "<REVISION>\r\nRev 1.0 bench\r\n<REVISION END>\r\n<DEVICE SETUP>\r\n";

// What the block runs on through: Intel HEX lines, or a code section's padding of 0xFF
// bytes, one line without a blank.
enum Content { HexLines, Padding };

// A load file whose device setup block has no end marker, so that it runs to the end of
// the file: `size` bytes in all. At 16 MiB the block stays just within the reader's bound.
const TempLoadFile &loadFileOf(std::size_t size, Content content) {
    static std::map<std::pair<std::size_t, Content>, TempLoadFile> files;
    if (const auto found = files.find({size, content}); found != files.end()) {
        return found->second;
    }
    std::string bytes = Head;
    bytes.reserve(size + 64);
    if (content == Padding) {
        bytes.resize(size, '\xFF');
    }
    for (unsigned number = 0; bytes.size() < size; ++number) {
        const unsigned address = number * 16;
        char line[64];
        std::snprintf(line, sizeof line, ":10%04X00214601360121470136007EFE09D21901%02X\r\n",
                      address & 0xFFFF, address & 0xFF);
        bytes += line;
    }
    bytes.resize(size);
    return files.try_emplace({size, content}, bytes).first->second;
}

double secondsOf(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the activation does before the box: the block read into a string, cut and made
// characters.
QString readBlock(const std::string &path) {
    platform::BinaryFile file;
    file.open(path);
    return QString::fromLatin1(*loadfile::readSection(file, loadfile::sections::DeviceSetup));
}

struct Medians {
    double activation;
    double box;
    double reading;
};

// Of the blocks of Intel HEX lines, by size.
std::map<std::size_t, Medians> medians;

// The programming page's activation reading the block, as the port page's Next shows the
// page; against it, in turns, the text box showing the same text once by itself, and the
// reading alone.
void activationAgainstTheBox(benchmark::State &state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const auto content = static_cast<Content>(state.range(1));
    const TempLoadFile &file = loadFileOf(size, content);
    auto &list = forms::SelFile::instance().FileList;
    list.setPath(QString::fromStdString(file.folder()));
    list.setListIndex(0);
    auto &program = forms::Program::instance();
    // The whole rest of the file, the filler read at its end included, less the 18
    // characters of the end marker that is not there.
    const auto expectedLength = static_cast<qsizetype>(size - Head.size() + 1 - 18);

    std::vector<double> activations;
    std::vector<double> boxes;
    std::vector<double> readings;
    for (auto _ : state) {
        program.Hide();
        program.setTag(QStringLiteral("0"));
        const Clock::time_point start = Clock::now();
        program.Show();
        const double activation = secondsOf(start);
        if (program.DevSetup.Text().size() != expectedLength) {
            state.SkipWithError("the box does not hold the block");
            return;
        }

        const QString text = program.DevSetup.Text();
        program.DevSetup.setText({});
        const Clock::time_point boxStart = Clock::now();
        program.DevSetup.setText(text);
        const double box = secondsOf(boxStart);

        const Clock::time_point readingStart = Clock::now();
        const QString read = readBlock(file.path());
        const double reading = secondsOf(readingStart);
        if (read != text) {
            state.SkipWithError("the reading alone gives another block");
            return;
        }

        state.SetIterationTime(activation);
        activations.push_back(activation);
        boxes.push_back(box);
        readings.push_back(reading);
    }
    const Medians found{median(activations), median(boxes), median(readings)};
    if (content == HexLines) {
        medians[size] = found;
    }
    state.counters["activation_ms"] = found.activation * 1000;
    state.counters["box_ms"] = found.box * 1000;
    state.counters["reading_ms"] = found.reading * 1000;
    state.counters["activation_to_box"] = found.activation / found.box;
    std::printf("device setup block of %zu MiB %s without its end marker: activation median "
                "%.0f ms, the box's own setText median %.0f ms, ratio %.2f; the reading alone "
                "%.0f ms\n",
                size / MiB, content == HexLines ? "of Intel HEX lines" : "of 0xFF padding",
                found.activation * 1000, found.box * 1000, found.activation / found.box,
                found.reading * 1000);
}

} // namespace

BENCHMARK(activationAgainstTheBox)
    ->Args({2 * MiB, HexLines})
    ->Iterations(11)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(activationAgainstTheBox)
    ->Args({16 * MiB, HexLines})
    ->Args({16 * MiB, Padding})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[]) {
    runWizardBenchmarks(argc, argv, [] {
        forms::SelFile::instance().FileList.setPattern(QStringLiteral("*"));
        forms::Program::instance().setTag(QStringLiteral("1"));
        forms::SelDev::instance().handOver(forms::Program::instance());
    });
    if (medians.count(2 * MiB) != 0 && medians.count(16 * MiB) != 0) {
        const Medians &small = medians[2 * MiB];
        const Medians &large = medians[16 * MiB];
        std::printf("16 MiB against 2 MiB: activation %.2f, the box's own setText %.2f, the "
                    "reading alone %.2f\n",
                    large.activation / small.activation, large.box / small.box,
                    large.reading / small.reading);
    }
    return 0;
}
