/*
 * Times the reader's scan for the "<CODE>" marker through large files against grep searching for
 * the same text. Each case builds its file once, as a static LargeLoadFile in a temporary folder
 * that is removed when the program ends. markerScanAgainstGrep then runs the scan and a spawned
 * grep in turn on every iteration. It reports only the scan as the iteration time, and prints both
 * medians and their ratio. The typical file has Intel HEX lines, and the dense file has a "<"
 * every five bytes.
 */
#include "loadfile/loadfilereader.h"
#include "platform/binaryfile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t MiB = 1024 * 1024;

// A load file of the given size made of one kind of line, with "<CODE>" as its last six
// bytes.
class LargeLoadFile {
public:
    // Calls `line` with 0, 1, 2 and so on until the bytes reach `size`. It then cuts them to
    // `size` - 6 and appends the marker, so the file is exactly `size` bytes and ends with
    // "<CODE>" even when the last line is cut short.
    LargeLoadFile(std::string description, std::size_t size,
                  const std::function<std::string(unsigned number)> &line)
        : m_description(std::move(description))
        , m_size(size) {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable string;
        // if it fails, the constructor throws before any file is written.
        std::string pattern = (std::filesystem::temp_directory_path() / "pellatin-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        m_folder = pattern;
        std::string bytes;
        bytes.reserve(size);
        for (unsigned number = 0; bytes.size() < size; ++number) {
            bytes += line(number);
        }
        bytes.resize(size - 6);
        bytes += "<CODE>";
        // The temporary stream is closed at the end of the statement, so the file is complete when
        // the constructor returns.
        std::ofstream(path(), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~LargeLoadFile() {
        // The error_code overload keeps the destructor from throwing when the folder cannot be
        // removed.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string path() const { return m_folder + "/QOR4TEST.HEX"; }
    const std::string &description() const { return m_description; }
    std::size_t size() const { return m_size; }

private:
    std::string m_description;
    std::size_t m_size;
    std::string m_folder;
};

// Intel HEX lines: a "<" nowhere before the marker.
const LargeLoadFile &typicalLoadFile() {
    // Each line is 45 bytes, and its address is 16 more than the previous line's. The address is
    // masked to four hex digits, so it wraps every 4096 lines.
    static const LargeLoadFile file("typical 64 MiB", 64 * MiB, [](unsigned number) {
        const unsigned address = number * 16;
        char line[64];
        std::snprintf(line, sizeof line, ":10%04X00214601360121470136007EFE09D21901%02X\r\n",
                      address & 0xFFFF, address & 0xFF);
        return std::string(line);
    });
    return file;
}

// A "<" every five bytes, each a false start of the marker.
const LargeLoadFile &denseLoadFile() {
    // At 5 bytes a line, 256 MiB holds about 53.7 million false starts, and the final line is cut
    // before the marker.
    static const LargeLoadFile file("dense 256 MiB", 256 * MiB,
                                    [](unsigned) { return std::string("<a>\r\n"); });
    return file;
}

// The time runs from just before the spawn to after the wait, so it includes grep's process start.
// grep's output goes to /dev/null, and its exit status is not looked at.
double grepSeconds(const std::string &path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "grep";
    std::string options = "-c";
    std::string ignoreCase = "-i";
    std::string fixed = "-F";
    std::string marker = "<CODE>";
    std::string file = path;
    // posix_spawnp takes non-const char pointers, so each argument is first copied into a local
    // string.
    char *arguments[] = {program.data(), options.data(), ignoreCase.data(),
                         fixed.data(),   marker.data(),  file.data(),
                         nullptr};
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, "grep", &actions, nullptr, arguments, environ) != 0) {
        throw std::runtime_error("cannot run grep");
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const Clock::time_point end = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double>(end - start).count();
}

// The vector is taken by value, so sorting leaves the caller's copy alone. With an even count it
// returns the upper middle value: four values give the third smallest.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The scan for "<CODE>" through the whole file, against grep looking for the same on the
// same file, run in turns so that both see the same machine.
void markerScanAgainstGrep(benchmark::State &state, const LargeLoadFile &(*loadFile)()) {
    const LargeLoadFile &sample = loadFile();
    const std::string path = sample.path();
    std::vector<double> scans;
    std::vector<double> greps;
    for (auto _ : state) {
        // The timed span includes opening and closing the file as well as the scan.
        const Clock::time_point start = Clock::now();
        platform::BinaryFile file;
        file.open(path);
        const bool found = loadfile::markerScan(file, loadfile::markers::Code);
        file.close();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!found) {
            state.SkipWithError("<CODE> not found");
            return;
        }
        // With manual time, only the scan counts as the iteration's time; the grep that follows in
        // the same iteration is kept only for the median.
        state.SetIterationTime(seconds);
        scans.push_back(seconds);
        greps.push_back(grepSeconds(path));
    }
    const double scan = median(scans);
    const double grep = median(greps);
    state.counters["scan_ms"] = scan * 1000;
    state.counters["grep_ms"] = grep * 1000;
    state.counters["scan_to_grep"] = scan / grep;
    // Throughput is reported as the whole file once per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.size()));
    std::printf("marker scan of the %s file: median %.2f ms, grep -c -i -F: median %.2f ms, "
                "ratio %.2f\n",
                sample.description().c_str(), scan * 1000, grep * 1000, scan / grep);
}

} // namespace

// An odd count of iterations makes each median a single middle value.
BENCHMARK_CAPTURE(markerScanAgainstGrep, typical, typicalLoadFile)
    ->UseManualTime()
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(markerScanAgainstGrep, dense, denseLoadFile)
    ->UseManualTime()
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
