/*
 * Drives a ProgrammingRun from start to end against a simulated serial device, with a temporary
 * load file and a page that logs, in order, everything the run shows on it. The fixture shrinks
 * timer waits to a hundredth and gives setPorts the simulated device's path as the only entry,
 * which the page's default port 1 picks. Each test wires the comm's OnComm to the reply collection
 * and the timer's event to raiseTickFlag before calling run(), and run() checks that every ending
 * leaves the port closed. One test rewrites the load file from a second thread in mid-transfer,
 * and a parameterized suite checks each way a run can end.
 */
#include "platform/error.h"
#include "platform/mscomm.h"
#include "platform/timer.h"
#include "programming/programmingrun.h"
#include "programming/replycollection.h"
#include "programming/runpage.h"
#include "programming/tickflag.h"
#include "support/failingreads.h"
#include "support/simulateddevice.h"
#include "support/temploadfile.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <iterator>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using programming::RunFailure;

namespace {

// The worked load file has a revision block, a command-string block holding GO, and code lines
// holding AB, so a good run sends GO and then the code.
const std::string Revision = "<REVISION>\r\nRev 2.1 for test\r\n<REVISION END>\r\n";
const std::string CommandString = "<COMMAND STRING>\r\nGO\r\n<END COMMAND STRING>\r\n";
const std::string WorkedExample = Revision + CommandString + "<CODE>\r\nAB\r\n";

// Code bytes that tell one version of a file from another at every place.
std::string patternedCode(std::size_t size, int version) {
    // Byte i is (7i + 101·version) mod 251. For i = 0, version 1 gives 101 and version 2 gives
    // 202. Any two versions differ by 101 mod 251 at the same place, which is never zero, so two
    // versions differ at every index.
    std::string code(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        code[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(version) * 101) % 251);
    }
    return code;
}

// Gives the word the page logs after "report ". The empty string after the switch covers a value
// that none of the cases name.
std::string failureName(RunFailure failure) {
    switch (failure) {
    case RunFailure::LoadFileUnavailable:
        return "unavailable";
    case RunFailure::LoadFileUnusable:
        return "unusable";
    case RunFailure::NoReply:
        return "no reply";
    case RunFailure::BadTransmit:
        return "bad transmit";
    }
    return {};
}

// A page that writes down, in order, what the run shows on it.
class RecordingPage : public programming::RunPage {
public:
    // An empty value makes chosenPort throw InvalidIndex, as an empty selection would.
    // PortNotSetUp relies on this to end as bad transmit.
    std::optional<std::int32_t> port = 1;
    bool corvex = false;
    std::string path;
    // The log, in call order, that each test compares with its expected list.
    std::vector<std::string> shown;
    bool statusShown = false;

    std::int32_t chosenPort() const override {
        if (!port) {
            throw platform::Error(platform::errors::InvalidIndex, QStringLiteral("no entry"));
        }
        return *port;
    }
    bool secondDevice() const override { return corvex; }
    std::string loadFilePath() const override { return path; }

    void setButtonsEnabled(bool enabled) override {
        shown.push_back(enabled ? "buttons on" : "buttons off");
    }
    // A fixed track width, so a full bar logs as "3000 100 %".
    float progressTrackWidth() const override { return 3000; }
    void showProgress(std::int16_t fillWidth, const QString &percent) override {
        shown.push_back(std::to_string(fillWidth) + " " + percent.toStdString());
    }
    void setStatusCaption(const QString &caption) override {
        // Logs a caption only if it differs from the last entry, so repeated identical captions
        // give one entry.
        if (shown.empty() || shown.back() != "status " + caption.toStdString()) {
            shown.push_back("status " + caption.toStdString());
        }
    }
    // Visibility is kept out of the log, so the tests can check that the status ends hidden.
    bool statusVisible() const override { return statusShown; }
    void setStatusVisible(bool visible) override { statusShown = visible; }
    void report(RunFailure failure) override { shown.push_back("report " + failureName(failure)); }
};

class ProgrammingRunTest : public testing::Test {
protected:
    ProgrammingRunTest() {
        // The time scale is static, so the destructor sets it back to 1.0 to keep it from carrying
        // into later tests.
        platform::Timer::setTimeScale(0.01);
        setPorts({device.path()});
    }
    ~ProgrammingRunTest() override { platform::Timer::setTimeScale(1.0); }

    void run() {
        // Builds a run over the fixture's objects and runs it to completion. Whatever the ending,
        // the port must be closed afterwards.
        programming::ProgrammingRun(page, comm, timer, reply).run();
        EXPECT_FALSE(comm.PortOpen());
    }

    // Declared first, so it is destroyed after the comm that opens it.
    SimulatedDevice device;
    platform::MSComm comm;
    platform::Timer timer{QStringLiteral("WaitTimer")};
    programming::ReplyCollection reply;
    RecordingPage page;
};

// No page: the run, its port, its timer and its reply collection, as the programming
// page hands them over.
TEST_F(ProgrammingRunTest, AQorCorvexGetsItsCommandThenItsCodeWithTheProgressOnThePage) {
    const TempLoadFile file(WorkedExample, "QORCTEST.HEX");
    page.path = file.path();
    page.corvex = true;
    // The device answers the command GO with FLASH CLEAR, so the run moves on to the code.
    device.answer("GO", {"FLASH CLEAR"});
    comm.OnComm = [&] { reply.collect(comm); };
    timer.TimerEvent = [&] { programming::raiseTickFlag(timer); };

    run();

    // The command arrives first, then the code bytes.
    EXPECT_EQ(device.received(), QByteArray("GOAB\r\n "));
    // The line speed at the moment the bytes arrived.
    EXPECT_EQ(device.lineOnArrival().speed, 9600);
    // Buttons off, the waiting caption, the caption cleared, a full bar of 3000, the bar reset to
    // 0, then buttons on.
    EXPECT_EQ(page.shown,
              (std::vector<std::string>{"buttons off",
                                        "status ... Waiting For A Reply From The QOR Corvex ...",
                                        "status ", "3000 100 %", "0 0%", "buttons on"}));
    EXPECT_FALSE(page.statusShown);
}

// A toolchain that writes its output in place while the technician programs: the bytes
// read before the change still go out, none read after it.
TEST_F(ProgrammingRunTest, ALoadFileWrittenOverInPlaceMidRunEndsItWithThePrefixOfTheOldFileSent) {
    // 512 KiB of version-1 bytes, large enough that the transfer is still under way when the
    // toolchain thread rewrites the file.
    const std::string oldCode = patternedCode(512 * 1024, 1);
    const TempLoadFile file(Revision + "<CODE>\r\n" + oldCode);
    page.path = file.path();
    timer.TimerEvent = [&] { programming::raiseTickFlag(timer); };
    // A set read rate keeps the transfer running long enough for the rewrite to land in the middle
    // of it.
    device.setReadRate(500000);
    // Polls until the device has 50000 bytes, then overwrites the file in place with version-2
    // bytes of the same size. The stop token lets the thread return if the run ends before the
    // device gets that far.
    std::jthread toolchain([&](std::stop_token stop) {
        while (device.received().size() < 50000) {
            if (stop.stop_requested()) {
                return;
            }
            std::this_thread::sleep_for(1ms);
        }
        file.rewrite(Revision + "<CODE>\r\n" + patternedCode(oldCode.size(), 2));
    });

    run();
    // Stopping is only requested here; the jthread's destructor joins the thread when the test
    // ends.
    toolchain.request_stop();

    std::vector<std::string> shown;
    // Drops the entries that end in " %". "3000 100 %" is dropped, but "0 0%" has no space before
    // the sign and stays.
    std::copy_if(page.shown.begin(), page.shown.end(), std::back_inserter(shown),
                 [](const std::string &entry) { return !entry.ends_with(" %"); });
    // With no second device, no status caption is logged, and the run ends as unavailable.
    EXPECT_EQ(shown, (std::vector<std::string>{"buttons off", "report unavailable", "0 0%",
                                               "buttons on"}));
    const QByteArray received = device.received();
    EXPECT_GE(received.size(), 50000);
    EXPECT_LT(received.size(), static_cast<qsizetype>(oldCode.size()));
    // The versions differ at every index, so one new-file byte anywhere in the prefix breaks this
    // equality.
    EXPECT_TRUE(received == QByteArray::fromStdString(oldCode.substr(0, received.size())))
        << "the device got bytes of the new file";
}

// What each end of a run shows, in order: the message, if any, first, then the tail.
struct Ending {
    const char *name;
    // The whole content of the temporary load file.
    std::string bytes;
    bool corvex;
    // Runs after the hooks are wired and before the run, so it can change the page, the device or
    // the port list.
    std::function<void(RecordingPage &, SimulatedDevice &, const TempLoadFile &)> arrange;
    std::vector<std::string> shown; // the code transfer's progress left out
    QByteArray sent;
    // The file offset from which FailingReads makes reads of the load file fail with EIO.
    std::optional<std::int64_t> readsFailFrom = std::nullopt;
};

// Prints the case name in gtest output instead of a byte dump.
void PrintTo(const Ending &c, std::ostream *out) {
    *out << c.name;
}

class RunEnding : public ProgrammingRunTest, public testing::WithParamInterface<Ending> {};

TEST_P(RunEnding, ShowsItsMessageThenItsTail) {
    const Ending &ending = GetParam();
    const TempLoadFile file(ending.bytes, "QORCTEST.HEX");
    page.path = file.path();
    page.corvex = ending.corvex;
    comm.OnComm = [&] { reply.collect(comm); };
    timer.TimerEvent = [&] { programming::raiseTickFlag(timer); };
    if (ending.arrange) {
        ending.arrange(page, device, file);
    }
    // Set up after arrange and kept until the test ends, so reads fail for the whole run.
    std::optional<FailingReads> failing;
    if (ending.readsFailFrom) {
        failing.emplace(file.path(), *ending.readsFailFrom, EIO);
    }

    run();

    std::vector<std::string> shown;
    std::copy_if(page.shown.begin(), page.shown.end(), std::back_inserter(shown),
                 [](const std::string &entry) { return !entry.ends_with(" %"); });
    EXPECT_EQ(shown, ending.shown);
    EXPECT_EQ(device.received(), ending.sent);
}

// The log of a run that ends before any status caption: the report, then the progress reset and
// the buttons restored.
std::vector<std::string> resetAfter(const std::string &message) {
    return {"buttons off", "report " + message, "0 0%", "buttons on"};
}

// Each case is named after its Ending name.
INSTANTIATE_TEST_SUITE_P(
    Endings, RunEnding,
    testing::Values(
        Ending{
            "PortNotSetUp", WorkedExample, false,
            [](RecordingPage &page, SimulatedDevice &, const TempLoadFile &) { page.port.reset(); },
            resetAfter("bad transmit"), QByteArray()},
        // Nothing was sent: the progress display is left as it was.
        Ending{"LoadFileMissing",
               WorkedExample,
               false,
               [](RecordingPage &page, SimulatedDevice &, const TempLoadFile &file) {
                   // A path no file has.
                   page.path = file.path() + ".gone";
               },
               {"buttons off", "report unavailable", "buttons on"},
               QByteArray()},
        Ending{"LoadFileNotOpened", WorkedExample, false,
               [](RecordingPage &page, SimulatedDevice &, const TempLoadFile &) {
                   // This path exists but the run cannot use it as a load file. Unlike the missing
                   // file, this ending still resets the progress.
                   page.path = "/proc/sys/vm/drop_caches";
               },
               resetAfter("unavailable"), QByteArray()},
        // In the scan for the command string.
        Ending{"LoadFileNotRead",
               WorkedExample,
               true,
               {},
               resetAfter("unavailable"),
               QByteArray(),
               static_cast<std::int64_t>(Revision.size())},
        Ending{"NoCommandString",
               Revision + "<CODE>\r\nAB",
               true,
               {},
               resetAfter("unusable"),
               QByteArray()},
        Ending{"NoReply",
               WorkedExample,
               true,
               {},
               {"buttons off", "status ... Waiting For A Reply From The QOR Corvex ...", "status ",
                "report no reply", "0 0%", "buttons on"},
               QByteArray("GO")},
        // The answer to an earlier run that gave up on it came while the port was closed,
        // and this run's command gets none.
        Ending{"AReplyWaitingBeforeTheCommand",
               WorkedExample,
               true,
               [](RecordingPage &, SimulatedDevice &device, const TempLoadFile &) {
                   // Eleven bytes, the length of FLASH CLEAR with no line ending, are left waiting
                   // at the port.
                   device.sendWhileClosed("FLASH CLEAR");
                   ASSERT_EQ(device.waitingAtPort(), 11);
               },
               {"buttons off", "status ... Waiting For A Reply From The QOR Corvex ...", "status ",
                "report no reply", "0 0%", "buttons on"},
               QByteArray("GO")},
        // A boot banner sent while the port was closed does not spoil the true reply.
        Ending{"ABannerWaitingBeforeTheCommand",
               WorkedExample,
               true,
               [](RecordingPage &, SimulatedDevice &device, const TempLoadFile &) {
                   // A banner ending in CR LF waits at the port. The real answer to GO is still
                   // arranged, so the run ends as a success.
                   device.sendWhileClosed("BOOT 1.0\r\n");
                   device.answer("GO", {"FLASH CLEAR"});
               },
               {"buttons off", "status ... Waiting For A Reply From The QOR Corvex ...", "status ",
                "0 0%", "buttons on"},
               QByteArray("GOAB\r\n ")},
        Ending{"NoCode", Revision + CommandString, false, {}, resetAfter("unusable"), QByteArray()},
        // Two identical adapters are told apart by their place on the bus alone, and
        // every such name holds colons.
        Ending{"ProgrammedThroughAByPathName",
               WorkedExample,
               true,
               [](RecordingPage &, SimulatedDevice &device, const TempLoadFile &file) {
                   // A link in the load file's folder, named in the by-path style with colons,
                   // that points at the simulated device.
                   const QString link = QString::fromStdString(file.folder()) +
                                        QStringLiteral("/pci-0000:00:14.0-usb-0:1:1.0-port0");
                   ASSERT_TRUE(QFile::link(device.path(), link));
                   // The link becomes port 1's only entry, so the run opens the device through a
                   // name that holds colons.
                   setPorts({link});
                   device.answer("GO", {"FLASH CLEAR"});
               },
               {"buttons off", "status ... Waiting For A Reply From The QOR Corvex ...", "status ",
                "0 0%", "buttons on"},
               QByteArray("GOAB\r\n ")},
        // More than the pseudo-terminal holds, so that the line is still busy when the device
        // goes away.
        Ending{"WriteFailed", Revision + "<CODE>\r\n" + std::string(256 * 1024, 'x'), false,
               [](RecordingPage &, SimulatedDevice &device, const TempLoadFile &) {
                   // The device disappears after taking 1024 bytes, and those are all it receives.
                   device.vanishAfter(1024);
               },
               resetAfter("bad transmit"), QByteArray(1024, 'x')}),
    [](const testing::TestParamInfo<Ending> &test) { return std::string(test.param.name); });

} // namespace
