#include "wizardbenchmarks.h"

#include "forms/program.h"
#include "forms/seldev.h"
#include "forms/selfile.h"
#include "forms/selfile_badfile2.h"
#include "loadfile/loadfilereader.h"
#include "platform/binaryfile.h"
#include "support/temploadfile.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t MiB = 1024 * 1024;

const std::string Head = "<REVISION>\r\nRev 1.0 bench\r\n<REVISION END>\r\n<DEVICE SETUP>\r\n";

// What the block runs on through: Intel HEX lines; a code section's padding of 0xFF bytes,
// one line without a blank; the most lines that 16 MiB holds within both of the reader's
// bounds, each as long as they can be; empty lines of each kind of line end; lines of one
// character.
enum Content { HexLines, Padding, BoundLines, EmptyLF, EmptyCR, EmptyCRLF, ShortLines };

// The lines as long as 16 MiB allows without holding more than the bound's line ends.
constexpr std::size_t BoundLineLength =
    (loadfile::SectionBound + loadfile::LineEndBound - 1) / loadfile::LineEndBound;

struct Shape {
    const char *name;
    // The line repeated, for all but HexLines and Padding.
    std::string line;
};

const std::map<Content, Shape> Shapes = {
    {HexLines, {"Intel HEX lines", {}}},
    {Padding, {"0xFF padding", {}}},
    {BoundLines,
     {"lines as long as both bounds allow", std::string(BoundLineLength - 2, '0') + "\r\n"}},
    {EmptyLF, {"\\n", "\n"}},
    {EmptyCR, {"\\r", "\r"}},
    {EmptyCRLF, {"\\r\\n", "\r\n"}},
    {ShortLines, {"a\\r\\n", "a\r\n"}},
};

// A load file whose device setup block has no end marker, so that it runs to the end of
// the file: `size` bytes in all. At 16 MiB the block stays just within the reader's
// section bound.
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
    const std::string &line = Shapes.at(content).line;
    for (unsigned number = 0; bytes.size() < size; ++number) {
        if (content != HexLines) {
            bytes += line;
            continue;
        }
        const unsigned address = number * 16;
        char hexLine[64];
        std::snprintf(hexLine, sizeof hexLine, ":10%04X00214601360121470136007EFE09D21901%02X\r\n",
                      address & 0xFFFF, address & 0xFF);
        bytes += hexLine;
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
// characters; none when the file is unusable.
std::optional<QString> readBlock(const std::string &path) {
    platform::BinaryFile file;
    file.open(path);
    const std::optional<std::string> block =
        loadfile::readSection(file, loadfile::sections::DeviceSetup);
    return block ? std::optional(QString::fromLatin1(*block)) : std::nullopt;
}

// The programming page shown for the file as the port page's Next shows it, from an
// empty box and no message: how long its activation took.
double activation(const TempLoadFile &file) {
    auto &list = forms::SelFile::instance().FileList;
    list.setPath(QString::fromStdString(file.folder()));
    list.setListIndex(0);
    auto &program = forms::Program::instance();
    program.Hide();
    program.DevSetup.setText({});
    forms::SelFile_BadFile2::Unload();
    program.setTag(QStringLiteral("0"));
    const Clock::time_point start = Clock::now();
    program.Show();
    return secondsOf(start);
}

void prepareWizard() {
    forms::SelFile::instance().FileList.setPattern(QStringLiteral("*"));
    forms::Program::instance().setTag(QStringLiteral("1"));
    forms::SelDev::instance().handOver(forms::Program::instance());
}

struct Case {
    std::string extent;
    std::size_t size;
    Content content;
    int iterations;
};

// A fresh process that starts the wizard and shows the page once for the file: how long
// that first activation took, and the whole process's peak memory in MiB.
struct FreshRun {
    double activation;
    double peakMiB;
};

// Run in a child forked before the parent starts Qt, so that each case's peak is measured
// alone, with nothing of another case in memory.
FreshRun freshRun(int argc, char *argv[], const TempLoadFile &file) {
    int channel[2];
    if (::pipe(channel) != 0) {
        throw std::runtime_error("no pipe to the child");
    }
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("no child");
    }
    // The child never returns into the parent's code, nor removes the parent's files.
    if (child == 0) {
        ::close(channel[0]);
        try {
            double seconds = 0;
            runWizard(argc, argv, [&] {
                prepareWizard();
                seconds = activation(file);
            });
            ::_exit(::write(channel[1], &seconds, sizeof seconds) == sizeof seconds ? 0 : 1);
        } catch (...) {
            ::_exit(1);
        }
    }
    ::close(channel[1]);
    double seconds = 0;
    const bool read = ::read(channel[0], &seconds, sizeof seconds) == sizeof seconds;
    ::close(channel[0]);
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !read) {
        throw std::runtime_error("the child did not report its activation");
    }
    return {seconds, usage.ru_maxrss / 1024.0};
}

// Each case's first activations in fresh processes, by case name.
constexpr int FreshRuns = 3;
std::map<std::string, std::vector<FreshRun>> freshRuns;

struct Medians {
    double activation;
    double box;
    double reading;
};

// Of the blocks of Intel HEX lines, by size.
std::map<std::size_t, Medians> medians;

// The programming page's activation reading the block, again and again in one process;
// against it, in turns, the text box showing the same text once by itself, and the
// reading alone. A block past one of the reader's bounds shows the message instead, and
// the box stays empty.
void activationAgainstTheBox(benchmark::State &state, const std::string &name, const Case &c) {
    const TempLoadFile &file = loadFileOf(c.size, c.content);
    auto &program = forms::Program::instance();
    const bool shown = readBlock(file.path()).has_value();
    // The whole rest of the file, the filler read at its end included, less the 18
    // characters of the end marker that is not there.
    const auto expectedLength = static_cast<qsizetype>(c.size - Head.size() + 1 - 18);

    std::vector<double> activations;
    std::vector<double> boxes;
    std::vector<double> readings;
    for (auto _ : state) {
        const double seconds = activation(file);
        const bool unusable = forms::SelFile_BadFile2::isLoaded();
        if (shown ? unusable || program.DevSetup.Text().size() != expectedLength
                  : !unusable || !program.DevSetup.Text().isEmpty()) {
            state.SkipWithError(shown ? "the box does not hold the block"
                                      : "the file is not reported unusable");
            return;
        }

        double box = 0;
        if (shown) {
            const QString text = program.DevSetup.Text();
            program.DevSetup.setText({});
            const Clock::time_point boxStart = Clock::now();
            program.DevSetup.setText(text);
            box = secondsOf(boxStart);
        }

        const Clock::time_point readingStart = Clock::now();
        const std::optional<QString> read = readBlock(file.path());
        const double reading = secondsOf(readingStart);
        if (read.has_value() != shown || (read && *read != program.DevSetup.Text())) {
            state.SkipWithError("the reading alone gives another block");
            return;
        }

        state.SetIterationTime(seconds);
        activations.push_back(seconds);
        boxes.push_back(box);
        readings.push_back(reading);
    }
    const Medians found{median(activations), median(boxes), median(readings)};
    if (c.content == HexLines) {
        medians[c.size] = found;
    }
    std::vector<double> firstActivations;
    double peak = 0;
    for (const FreshRun &run : freshRuns[name]) {
        firstActivations.push_back(run.activation);
        peak = std::max(peak, run.peakMiB);
    }
    const double firstActivation = median(firstActivations);
    state.counters["activation_ms"] = found.activation * 1000;
    state.counters["reading_ms"] = found.reading * 1000;
    state.counters["first_activation_ms"] = firstActivation * 1000;
    state.counters["peak_MiB"] = peak;
    std::printf("device setup block of %.2f MiB of %s without its end marker, ",
                static_cast<double>(c.size - Head.size()) / MiB, Shapes.at(c.content).name);
    if (shown) {
        state.counters["box_ms"] = found.box * 1000;
        state.counters["activation_to_box"] = found.activation / found.box;
        std::printf("shown: activation median %.0f ms, the box's own setText median %.0f ms, "
                    "ratio %.2f",
                    found.activation * 1000, found.box * 1000, found.activation / found.box);
    } else {
        std::printf("unusable: activation median %.0f ms", found.activation * 1000);
    }
    std::printf("; the reading alone %.0f ms. A fresh process: first activation median %.0f ms, "
                "peak memory %.0f MiB (targets 3 s, 512 MiB)\n",
                found.reading * 1000, firstActivation * 1000, peak);
}

// The shapes at 16 MiB, the reader's section bound; the line shapes also with the bound's
// number of line ends, the most of them the page shows.
std::vector<Case> cases() {
    std::vector<Case> all{{"2 MiB", 2 * MiB, HexLines, 11}};
    for (const Content content : {HexLines, Padding, BoundLines}) {
        all.push_back({"16 MiB", 16 * MiB, content, 5});
    }
    for (const Content content : {EmptyLF, EmptyCR, EmptyCRLF, ShortLines}) {
        const std::size_t atTheBound =
            Head.size() + loadfile::LineEndBound * Shapes.at(content).line.size();
        all.push_back({"LineEndBound line ends", atTheBound, content, 5});
        all.push_back({"16 MiB", 16 * MiB, content, 5});
    }
    return all;
}

} // namespace

int main(int argc, char *argv[]) {
    for (const Case &c : cases()) {
        const std::string name =
            "activation/" + std::string(Shapes.at(c.content).name) + "/" + c.extent;
        const TempLoadFile &file = loadFileOf(c.size, c.content);
        // What building the file left on the heap would count in every child.
        malloc_trim(0);
        for (int run = 0; run < FreshRuns; ++run) {
            freshRuns[name].push_back(freshRun(argc, argv, file));
        }
        benchmark::RegisterBenchmark(
            name.c_str(),
            [name, c](benchmark::State &state) { activationAgainstTheBox(state, name, c); })
            ->Iterations(c.iterations)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    runWizardBenchmarks(argc, argv, prepareWizard);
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
