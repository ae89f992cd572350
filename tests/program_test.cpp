/*
 * Tests the programming page: pressing PROGRAM sends the load file's command string to a Corvex
 * and waits for "FLASH CLEAR", then sends the code section in chunks with a one-space filler after
 * the last, while the page shows a percentage and a fill up to 3000 wide; a QOR4710 gets only the
 * code. ProgramTest points port 1 at a SimulatedDevice and scales timers down, and watchRun
 * samples the page through a zero-interval QTimer that fires from inside the run's waits, ending
 * any run past its deadline. Parameterised suites cover mouse chords on PROGRAM, reply matching,
 * chunking, failures with their messages, reading of the device setup block at activation, and
 * read faults during a run.
 */
#include "forms/devices.h"
#include "forms/program.h"
#include "forms/program_badtransmit.h"
#include "forms/program_noreply.h"
#include "forms/selcom.h"
#include "forms/seldev.h"
#include "forms/selfile.h"
#include "forms/selfile_badfile.h"
#include "forms/selfile_badfile2.h"
#include "forms/selfile_nofile.h"
#include "loadfile/loadfilereader.h"
#include "platform/filesystemnames.h"
#include "platform/mscomm.h"
#include "platform/timer.h"
#include "platform/wholenumber.h"
#include "programming/progress.h"
#include "support/failingreads.h"
#include "support/messageforms.h"
#include "support/mouse.h"
#include "support/pages.h"
#include "support/simulateddevice.h"
#include "support/standarderror.h"
#include "support/temploadfile.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace std::chrono_literals;
using forms::DeviceTexts;
using forms::Program;

namespace {

// Part of every file below, so that any reader of the revision block finds it.
const std::string Revision = "<REVISION>\r\nRev 2.1 for test\r\n<REVISION END>\r\n";
// The device setup block read at activation; its text "Speed 4\r\n" is what DevSetup shows.
const std::string DeviceSetup = "<DEVICE SETUP>\r\nSpeed 4\r\n<END DEVICE SETUP>\r\n";
// The command string a Corvex run sends before its code; the device is told to answer "GO" with
// "FLASH CLEAR".
const std::string CommandString = "<COMMAND STRING>\r\nGO\r\n<END COMMAND STRING>\r\n";
// The run skips the two bytes after "<CODE>", so the code is "AB\r\n" and the device gets "AB\r\n
// " with the filler, after "GO" for a Corvex.
const std::string WorkedExample = Revision + DeviceSetup + CommandString + "<CODE>\r\nAB\r\n";

// A code section of `count` bytes, every value in turn.
std::string codeBytes(std::size_t count) {
    // Byte i holds i * 7 mod 256; 7 shares no factor with 256, so each run of 256 bytes holds
    // every value once, e.g. byte 1 is 7 and byte 37 is 3.
    std::string code(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        code[i] = static_cast<char>(i * 7 % 256);
    }
    return code;
}

// gtest appends this to the test name, so every case's name must be letters, digits and
// underscores only.
template <typename Case> std::string caseName(const testing::TestParamInfo<Case> &test) {
    return test.param.name;
}

Program &program() {
    return Program::instance();
}

// isLoaded is checked first, so a form not loaded reports false without instance() being called
// for it.
template <typename Message> bool shown() {
    return Message::isLoaded() && Message::instance().isVisible();
}

bool buttonsEnabled() {
    for (forms::PictureButton *button :
         {&program().ProgButton, &program().BackButton, &program().ExitButton}) {
        // Each button is checked at both elements 0 and 1, and all three buttons must pass.
        if (!(*button)(0).Enabled() || !(*button)(1).Enabled()) {
            return false;
        }
    }
    return true;
}

// Many times the longest run here, which takes well under a second.
constexpr auto RunDeadline = 10s;

// Where a run stood when it outlasted the deadline.
std::string runState(const SimulatedDevice &device) {
    // Lets the state line read "yes" and "no" instead of 1 and 0.
    const auto yesNo = [](bool value) { return value ? "yes" : "no"; };
    std::ostringstream state;
    state << "port open: " << yesNo(program().MSComm1.PortOpen())
          << ", reply awaited: " << yesNo(program().AwaitingReply)
          << ", wait timer on: " << yesNo(program().WaitTimer.Enabled()) << ", progress \""
          << program().PercentText.Caption().toStdString()
          << "\", bytes at the device: " << device.received().size();
    return state.str();
}

// Ends a run from inside its waits: each wait stops on one of these.
void endRun() {
    // Clearing all three covers whichever wait the run is in when this is called; each one here is
    // the condition one of the waits stops on.
    program().AwaitingReply = false;
    program().WaitTimer.setTag(QStringLiteral("1"));
    program().MSComm1.setPortOpen(false);
}

// What the page showed while the run had the port open, seen from inside its waits.
struct RunView {
    // Set at the first pass with the port open, when the run has the line configured.
    std::optional<SimulatedDevice::Line> line;
    std::vector<QString> percents; // each new caption of PercentText
    std::vector<float> fills;      // each new width of the fill
    // Once true, stays true: the status line was seen visible at some pass.
    bool statusShown = false;
    int statusChanges = 0; // between shown and hidden, while the status line has its text
    // Set if any of PROGRAM, BACK or EXIT element 0 was enabled at any pass with the port open.
    bool buttonsEverEnabled = false;
};

class ProgramTest : public testsupport::PagesTest {
public:
    void chooseLoadFile(const std::string &folder, const std::string &fileName) {
        auto &list = forms::SelFile::instance().FileList;
        // The pattern "*" lists every file, so names that a narrower pattern would hide can be
        // chosen too.
        list.setPattern(QStringLiteral("*"));
        list.setPath(platform::nameFromBytes(folder));
        for (int index = 0; index < list.ListCount(); ++index) {
            // Names are compared as raw bytes, so a name that is not UTF-8 still matches; if more
            // than one matched, the last would stay selected.
            if (platform::bytesOfName(list.List(index)).toStdString() == fileName) {
                list.setListIndex(index);
            }
        }
        // Fails the test when no listed name matched and the selection is something else.
        ASSERT_EQ(platform::bytesOfName(list.FileName()).toStdString(), fileName);
        // Starts each test with no message form loaded, so the shown<> checks later see only what
        // the run or activation showed.
        testsupport::unloadMessageForms();
    }

    // Another program holding port 1.
    void takePort() {
        // Held open until rival is reset or the fixture ends, so a run on port 1 finds it taken.
        rival = std::make_unique<platform::MSComm>();
        rival->setCommPort(1);
        rival->setPortOpen(true);
    }

protected:
    void SetUp() override {
        PagesTest::SetUp();
        // Scales timer intervals down so the waits of a run end quickly; TearDown puts the scale
        // back to 1.0 because it is set for the whole process.
        platform::Timer::setTimeScale(0.05);
        // Port 1 is the simulated device's path, and COM1 in the port list carries item data 1 for
        // it.
        setPorts({device.path()});
        auto &ports = forms::SelCom::instance().ComPort;
        ports.AddItem(QStringLiteral("COM1"));
        ports.setItemData(ports.NewIndex(), 1);
        ports.setListIndex(ports.NewIndex());
        // Away from the programming page, so that a message centred over it would show.
        forms::SelCom::instance().setLeft(1500);
        // The port page is placed well away from the programming page, so shownCentredOverPortPage
        // can tell a message centred over one page from one centred over the other.
        forms::SelCom::instance().setTop(900);
    }
    void TearDown() override {
        platform::Timer::setTimeScale(1.0);
        PagesTest::TearDown();
    }

    // The device, the load file and port 1 chosen, and the programming page shown as the
    // port page's Next shows it. Messages of the activation are left shown.
    void showProgramPage(const DeviceTexts &deviceTexts, const TempLoadFile &file) {
        program().ProgDev.setCaption(deviceTexts.title);
        chooseLoadFile(file.folder(), file.fileName());
        // Tag "0" makes the coming activation read the load file; an activation with Tag "1"
        // leaves the block alone.
        program().setTag(QStringLiteral("0"));
        // Shows the programming page through the device page, which runs the page's activation.
        forms::SelDev::instance().handOver(program());
    }

    void prepare(const DeviceTexts &deviceTexts, const TempLoadFile &file) {
        showProgramPage(deviceTexts, file);
        testsupport::unloadMessageForms();
    }

    // Presses PROGRAM, running `during` on every pass of the run's waits. A run that
    // outlasts the deadline fails the test and is ended.
    RunView pressProgram(const std::function<void()> &during = {},
                         Qt::MouseButton button = Qt::LeftButton) {
        // The click goes to element 0 of PROGRAM; the run happens inside the click, and watchRun
        // samples it from there.
        return watchRun([&] { testsupport::click(&program().ProgButton(0), button); }, during);
    }

    // Plays `start`, which starts a run, running `during` on every pass of the run's waits.
    RunView watchRun(const std::function<void()> &start, const std::function<void()> &during) {
        RunView view;
        bool statusBefore = false;
        const auto deadline = std::chrono::steady_clock::now() + RunDeadline;
        // Set at the first pass past the deadline, so the failure is reported once while endRun
        // repeats at each pass until the run stops.
        bool overran = false;
        QTimer watch;
        // An interval of 0 fires on each pass of the event loop, which the run's waits keep
        // turning while start() has not returned.
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (std::chrono::steady_clock::now() > deadline) {
                if (!overran) {
                    overran = true;
                    ADD_FAILURE() << "The run has not ended within " << RunDeadline.count()
                                  << " s; the test ends it. Where it stood: " << runState(device);
                }
                endRun();
                return;
            }
            // Passes with the port closed, before the run opens it or after it has closed it, are
            // left out of the view.
            if (!program().MSComm1.PortOpen()) {
                return;
            }
            if (!view.line) {
                view.line = device.line();
            }
            const QString percent = program().PercentText.Caption();
            // Only changes are kept, so e.g. a run whose page showed "0%", then "100 %" for many
            // passes yields two entries.
            if (view.percents.empty() || view.percents.back() != percent) {
                view.percents.push_back(percent);
            }
            const float fill = program().ProgBar(1).Width();
            if (view.fills.empty() || view.fills.back() != fill) {
                view.fills.push_back(fill);
            }
            // Shown and hidden are counted only while the status line has text; an empty caption
            // is neither.
            if (!program().StatusString.Caption().isEmpty()) {
                const bool status = program().StatusString.Visible();
                // A change counts only after the line was first seen shown: shown, hidden, shown
                // gives statusShown true and two changes.
                view.statusChanges += view.statusShown && status != statusBefore ? 1 : 0;
                view.statusShown |= status;
                statusBefore = status;
            }
            view.buttonsEverEnabled |= program().ProgButton(0).Enabled() ||
                                       program().BackButton(0).Enabled() ||
                                       program().ExitButton(0).Enabled();
            if (during) {
                during();
            }
        });
        watch.start();
        start();
        // Stopped as soon as the run returns, so passes of later event processing add nothing.
        watch.stop();
        return view;
    }

    void expectProgressReset() {
        // The reset is "0%" with no space and a fill of 0, which tells it apart from the layout's
        // "0 %" and 15-wide fill seen before the first chunk.
        EXPECT_EQ(program().PercentText.Caption(), QStringLiteral("0%"));
        EXPECT_EQ(program().ProgBar(1).Width(), 0);
    }

    void expectRunEnded() {
        EXPECT_TRUE(buttonsEnabled());
        EXPECT_FALSE(program().MSComm1.PortOpen());
        // An empty status caption after the run, along with enabled buttons and a closed port.
        EXPECT_EQ(program().StatusString.Caption(), QString());
    }

    SimulatedDevice device;
    std::unique_ptr<platform::MSComm> rival;
};

// Whether the line is the one the settings name, seen from the device's side.
void expectLine(const std::optional<SimulatedDevice::Line> &line, int speed) {
    // ASSERT, so a run that never opened the port stops the check before line is dereferenced.
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->speed, speed);
    EXPECT_EQ(line->dataBits, 8);
    // Eight data bits, no parity, one stop bit, raw mode and no flow control, with only the speed
    // varying by device.
    EXPECT_EQ(line->parity, 'n');
    EXPECT_EQ(line->stopBits, 1);
    EXPECT_TRUE(line->raw);
    EXPECT_FALSE(line->flowControl);
}

TEST_F(ProgramTest, CorvexGetsTheCommandThenAfterTheReplyTheCodeWithItsFillerAt9600) {
    const TempLoadFile file(WorkedExample, "QORCTEST.HEX");
    prepare(forms::CorvexTexts, file);
    EXPECT_EQ(program().DevSetup.Text(), QStringLiteral("Speed 4\r\n"));
    device.answer("GO", {"FLASH CLEAR"});

    const RunView view = pressProgram();

    // "GO" first, then after the reply the code "AB\r\n" and the one-space filler.
    EXPECT_EQ(device.received(), QByteArray("GOAB\r\n "));
    expectLine(view.line, 9600);
    EXPECT_TRUE(view.statusShown);
    EXPECT_FALSE(program().StatusString.Visible());
    EXPECT_FALSE(view.buttonsEverEnabled);
    EXPECT_EQ(view.percents.back(), QStringLiteral("100 %"));
    // A full run leaves the last sampled fill at its whole width, 3000.
    EXPECT_EQ(view.fills.back(), 3000);
    expectProgressReset();
    expectRunEnded();
    EXPECT_FALSE(shown<forms::Program_NoReply>() || shown<forms::Program_BadTransmit>());
}

TEST_F(ProgramTest, Qor4710GetsOnlyTheCodeAt115200AndNoStatusLine) {
    const TempLoadFile file(WorkedExample);
    prepare(forms::QOR4710Texts, file);

    // Any mouse button starts a run.
    const RunView view = pressProgram({}, Qt::RightButton);

    // The QOR4710 gets no command string, only the code and the filler.
    EXPECT_EQ(device.received(), QByteArray("AB\r\n "));
    expectLine(view.line, 115200);
    EXPECT_FALSE(view.statusShown);
    EXPECT_FALSE(view.buttonsEverEnabled);
    EXPECT_EQ(view.percents.back(), QStringLiteral("100 %"));
    expectProgressReset();
    expectRunEnded();
}

TEST_F(ProgramTest, ALoadFileWhoseNameIsNotUtf8IsReadAndProgrammed) {
    // The byte 0xE9 makes the name invalid as UTF-8; chooseLoadFile picks it by its bytes.
    const TempLoadFile file(WorkedExample, "QOR4\xE9.HEX");
    prepare(forms::QOR4710Texts, file);
    EXPECT_EQ(program().DevSetup.Text(), QStringLiteral("Speed 4\r\n"));

    pressProgram();

    EXPECT_EQ(device.received(), QByteArray("AB\r\n "));
    expectRunEnded();
    EXPECT_FALSE(shown<forms::Program_BadTransmit>());
}

TEST_F(ProgramTest, TheDeviceIsToldFromTheTitleWithoutRegardToCase) {
    const TempLoadFile file(WorkedExample);
    prepare(forms::QOR4710Texts, file);
    // Only the title says Corvex here, in upper case, while the texts passed to prepare are the
    // QOR4710's.
    program().ProgDev.setCaption(forms::CorvexTexts.title.toUpper());
    device.answer("GO", {"FLASH CLEAR"});

    const RunView view = pressProgram();

    EXPECT_EQ(device.received(), QByteArray("GOAB\r\n "));
    expectLine(view.line, 9600);
}

TEST_F(ProgramTest, TwoRunsInARowSendTheSameAndTheSecondStartsFromTheReset) {
    const TempLoadFile file(WorkedExample, "QORCTEST.HEX");
    prepare(forms::CorvexTexts, file);
    device.answer("GO", {"FLASH CLEAR"});

    pressProgram();
    // The second run's first samples must already show the reset values, not the first run's "100
    // %".
    const RunView second = pressProgram();

    // Each run sends the whole sequence once, nothing more.
    EXPECT_EQ(device.received(), QByteArray("GOAB\r\n GOAB\r\n "));
    ASSERT_FALSE(second.percents.empty());
    EXPECT_EQ(second.percents.front(), QStringLiteral("0%"));
    EXPECT_EQ(second.fills.front(), 0);
    EXPECT_EQ(second.percents.back(), QStringLiteral("100 %"));
    expectProgressReset();
    expectRunEnded();
}

TEST_F(ProgramTest, DuringAWaitThePageDragsAMessageClosesAndTheButtonsDoNothing) {
    // A shorter scale makes the reply wait that no answer ends time out quickly.
    platform::Timer::setTimeScale(0.01);
    const TempLoadFile file(WorkedExample, "QORCTEST.HEX");
    prepare(forms::CorvexTexts, file);
    // A message form is shown over the port page before the run, so the run's wait can close it
    // with its OK button.
    forms::showMessageForm<forms::SelFile_NoFile>(forms::SelCom::instance());
    bool done = false;
    float moved = 0;

    pressProgram([&] {
        // Runs once, at the first pass with the status line visible, that is inside the wait for
        // the reply.
        if (done || !program().StatusString.Visible()) {
            return;
        }
        done = true;
        // The three clicks must leave the run as it is; the checks below see one "GO" and no page
        // closed.
        testsupport::click(&program().ProgButton(0));
        testsupport::click(&program().BackButton(0));
        testsupport::click(&program().ExitButton(0));
        testsupport::click(&forms::SelFile_NoFile::instance().OKButton(0));
        const float before = program().Left();
        testsupport::press(&program(), Qt::LeftButton, QPoint(5, 5));
        // A 20-pixel drag from (5, 5) to (25, 5) must move the page while the run waits.
        testsupport::moveTo(&program(), QPoint(25, 5));
        // The page has moved under the pointer, which stays where the move left it.
        testsupport::release(&program(), Qt::LeftButton, QPoint(5, 5));
        moved = program().Left() - before;
    });

    EXPECT_TRUE(done);
    // Left moves by 15 units for each pixel dragged here: 20 pixels come out as 300.
    EXPECT_EQ(moved, 20 * 15);
    EXPECT_FALSE(shown<forms::SelFile_NoFile>());
    // programEnds counts ends of the program; EXIT clicked in the wait must not have ended it.
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(program().isVisible());
    EXPECT_EQ(device.received(), QByteArray("GO")) << "one run only";
    // No device answer was set, so the wait timed out and the run ended with the no-reply message.
    EXPECT_TRUE(shown<forms::Program_NoReply>());
    expectRunEnded();
}

// One press or release of a mouse button on PROGRAM.
struct Stroke {
    bool down;
    Qt::MouseButton button;
};

// Helpers so chord tables read as sequences of Press and Release.
constexpr Stroke Press(Qt::MouseButton button) {
    return {true, button};
}

constexpr Stroke Release(Qt::MouseButton button) {
    return {false, button};
}

void play(const std::vector<Stroke> &strokes) {
    // Every stroke goes to the centre of PROGRAM's element 0.
    QWidget *button = &program().ProgButton(0);
    const QPoint centre = button->rect().center();
    for (const Stroke &stroke : strokes) {
        (stroke.down ? testsupport::press : testsupport::release)(button, stroke.button, centre);
    }
}

// Several mouse buttons on PROGRAM: `start` ends in the release that starts the run,
// `inTheWait` comes at the run's first wait, `afterTheRun` once it has returned. Every
// button pressed is released by the end.
struct Chord {
    const char *name;
    std::vector<Stroke> start;
    std::vector<Stroke> inTheWait;
    std::vector<Stroke> afterTheRun;
};

void PrintTo(const Chord &c, std::ostream *out) {
    *out << c.name;
}

class ChordOnProgram : public ProgramTest, public testing::WithParamInterface<Chord> {};

// The run starts on the release at the end of start, so strokes in the wait and after it must not
// start a second run.
TEST_P(ChordOnProgram, StartsOneRunAndTheButtonsStayDisabledToItsCleanUp) {
    const Chord &chord = GetParam();
    const TempLoadFile file(WorkedExample, "QORCTEST.HEX");
    prepare(forms::CorvexTexts, file);
    device.answer("GO", {"FLASH CLEAR"});
    bool played = false;

    const RunView view = watchRun([&] { play(chord.start); },
                                  [&] {
                                      if (!played) {
                                          played = true;
                                          // Played only at the first pass, that is early in the
                                          // run, whatever pass that is.
                                          play(chord.inTheWait);
                                      }
                                  });
    play(chord.afterTheRun);

    EXPECT_TRUE(played);
    // "GOAB\r\n " once: a second run would have sent "GO" again.
    EXPECT_EQ(device.received(), QByteArray("GOAB\r\n ")) << "one run, every byte once";
    EXPECT_FALSE(view.buttonsEverEnabled);
    EXPECT_FALSE(shown<forms::Program_BadTransmit>() || shown<forms::Program_NoReply>() ||
                 shown<forms::SelFile_BadFile>() || shown<forms::SelFile_BadFile2>());
    // No stroke may have ended the program.
    EXPECT_EQ(programEnds, 0);
    expectProgressReset();
    expectRunEnded();
}

// Each chord presses two or three buttons; MiddleClickedInTheWaitWhileRightIsHeld releases its
// starting button while right stays down to after the run.
INSTANTIATE_TEST_SUITE_P(
    Chords, ChordOnProgram,
    testing::Values(Chord{"RightReleasedInTheWait",
                          {Press(Qt::LeftButton), Press(Qt::RightButton), Release(Qt::LeftButton)},
                          {Release(Qt::RightButton)},
                          {}},
                    Chord{"LeftReleasedInTheWait",
                          {Press(Qt::RightButton), Press(Qt::LeftButton), Release(Qt::RightButton)},
                          {Release(Qt::LeftButton)},
                          {}},
                    Chord{"RightHeldAcrossTheRun",
                          {Press(Qt::LeftButton), Press(Qt::RightButton), Release(Qt::LeftButton)},
                          {},
                          {Release(Qt::RightButton)}},
                    Chord{
                        "LeftPressedAgainInTheWait",
                        {Press(Qt::LeftButton), Press(Qt::RightButton), Release(Qt::LeftButton)},
                        {Press(Qt::LeftButton), Release(Qt::RightButton), Release(Qt::LeftButton)},
                        {}},
                    Chord{"MiddleClickedInTheWaitWhileRightIsHeld",
                          {Press(Qt::RightButton), Press(Qt::LeftButton), Release(Qt::LeftButton)},
                          {Press(Qt::MiddleButton), Release(Qt::MiddleButton)},
                          {Release(Qt::RightButton)}}),
    caseName<Chord>);

struct Reply {
    const char *name;
    QList<QByteArray> pieces;
    // Whether the pieces, in order, make a reply that ends the wait; otherwise the wait runs to
    // its time-out.
    bool matches;
};

void PrintTo(const Reply &c, std::ostream *out) {
    *out << c.name;
}

class ReplyCollection : public ProgramTest, public testing::WithParamInterface<Reply> {};

TEST_P(ReplyCollection, OnlyFlashClearExactlyAndFirstEndsTheWait) {
    const Reply &reply = GetParam();
    // A wait that must end by time-out need not be long.
    platform::Timer::setTimeScale(reply.matches ? 0.05 : 0.01);
    const TempLoadFile file(WorkedExample, "QORCTEST.HEX");
    prepare(forms::CorvexTexts, file);
    // The answer to "GO" comes in the given pieces, 5 ms being the third argument.
    device.answer("GO", reply.pieces, 5ms);

    const RunView view = pressProgram();

    EXPECT_TRUE(view.statusShown);
    expectRunEnded();
    // A matching reply must lead to the code and no message.
    if (reply.matches) {
        EXPECT_EQ(device.received(), QByteArray("GOAB\r\n "));
        EXPECT_FALSE(shown<forms::Program_NoReply>());
        return;
    }
    // Once a tick; the 60th tick's change comes in the pass that ends the wait, unseen.
    EXPECT_EQ(view.statusChanges, 59);
    // Without a match the code never goes, the no-reply message is shown over the port page and
    // progress is reset.
    EXPECT_EQ(device.received(), QByteArray("GO"));
    EXPECT_TRUE(shown<forms::Program_NoReply>());
    EXPECT_TRUE(testsupport::shownCentredOverPortPage(forms::Program_NoReply::instance()));
    expectProgressReset();
}

// Only the exact text at the start ends the wait, however it is split: a line end before it, a
// stray byte before it, a line end after it or lower case all fail.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyCollection,
    testing::Values(
        Reply{"Whole", {"FLASH CLEAR"}, true}, Reply{"InPieces", {"FLASH", " CLEAR"}, true},
        Reply{"OneCharacterAtATime", {"F", "L", "A", "S", "H", " ", "C", "L", "E", "A", "R"}, true},
        Reply{"AfterALineEnd", {"\r\nFLASH CLEAR"}, false},
        Reply{"AfterNoise", {"?", "FLASH CLEAR"}, false},
        Reply{"WithATrailingLineEnd", {"FLASH CLEAR\r\n"}, false},
        Reply{"InTheWrongCase", {"flash clear"}, false}),
    caseName<Reply>);

struct CodeSection {
    // The gtest name, used by caseName and PrintTo.
    const char *name;
    // What follows "<CODE>" in the file: two bytes the run skips, then the code.
    std::string afterCodeMarker;
    // What the device must receive: the code and the one-space filler.
    std::string sent;
    std::vector<QString> percents;
    std::vector<float> fills;
};

CodeSection codeSectionOf(const char *name, std::size_t count, std::vector<QString> percents,
                          std::vector<float> fills) {
    const std::string code = codeBytes(count);
    // For 100 bytes: afterCodeMarker is "\r\n" and the 100 bytes, and sent is those 100 bytes and
    // " ".
    return CodeSection{name, "\r\n" + code, code + " ", std::move(percents), std::move(fills)};
}

void PrintTo(const CodeSection &c, std::ostream *out) {
    *out << c.name;
}

class CodeTransfer : public ProgramTest, public testing::WithParamInterface<CodeSection> {};

TEST_P(CodeTransfer, ChunksOfTheBufferSizeTheLastWithTheFillerAndTheProgressAfterEach) {
    const CodeSection &section = GetParam();
    const TempLoadFile file(Revision + DeviceSetup + "<CODE>" + section.afterCodeMarker);
    prepare(forms::QOR4710Texts, file);

    RunView view = pressProgram();

    EXPECT_EQ(device.received(), QByteArray::fromStdString(section.sent));
    // Before the first chunk the page shows the layout's "0 %" and its 1-pixel fill.
    EXPECT_EQ(view.percents.front(), QStringLiteral("0 %"));
    // The layout's first sample is dropped so the rest compare one for one with the chunks sent.
    view.percents.erase(view.percents.begin());
    EXPECT_EQ(view.percents, section.percents);
    // The layout's fill before the first chunk is 15 wide, which the reset later replaces with 0.
    EXPECT_EQ(view.fills.front(), 15);
    view.fills.erase(view.fills.begin());
    EXPECT_EQ(view.fills, section.fills);
    expectProgressReset();
    expectRunEnded();
}

// Chunks are 512 bytes: ThreeChunks shows 33 %, 67 %, 100 % with fills 1000, 2000, 3000; eight
// chunks give fills in steps of 3000 / 8 = 375.
INSTANTIATE_TEST_SUITE_P(
    Sections, CodeTransfer,
    testing::Values(
        codeSectionOf("OneShortChunk", 100, {"100 %"}, {3000}),
        // 512 and 513 characters: the last chunk is one longer than the buffer.
        codeSectionOf("TwoChunks", 1024, {"50 %", "100 %"}, {1500, 3000}),
        codeSectionOf("ThreeChunks", 1536, {"33 %", "67 %", "100 %"}, {1000, 2000, 3000}),
        // Eighths: 12.5, 37.5, 62.5 and 87.5 go to the even neighbour.
        codeSectionOf("EightChunks", 4096,
                      {"12 %", "25 %", "38 %", "50 %", "62 %", "75 %", "88 %", "100 %"},
                      {375, 750, 1125, 1500, 1875, 2250, 2625, 3000}),
        // No code byte: one chunk of the filler alone, counted as the whole section.
        CodeSection{"Empty", "\r\n", " ", {"100 %"}, {3000}},
        // The file ends within the two bytes skipped: nothing to send, a run like any other.
        CodeSection{"EndsWithinTheSkip", "\r", "", {}, {}}),
    caseName<CodeSection>);

TEST(Progress, HalvesGoToTheEvenNumberAndTheTextNeverPassesAHundred) {
    const struct {
        float fraction;
        const char *text;
    } cases[] = {{0.0f, "0 %"},    {0.005f, "0 %"},    {0.125f, "12 %"}, {0.375f, "38 %"},
                 {0.625f, "62 %"}, {0.875f, "88 %"},   {0.5f, "50 %"},   {0.995f, "100 %"},
                 {1.0f, "100 %"},  {1.0001f, "100 %"}, {1.5f, "100 %"}};
    for (const auto &c : cases) {
        // Halves round to even and results clamp: 0.125 gives "12 %", 0.375 gives "38 %", 0.995
        // and anything above 1 give "100 %".
        EXPECT_EQ(programming::percentText(c.fraction), QString::fromLatin1(c.text)) << c.fraction;
    }
    EXPECT_EQ(programming::progressWidth(3000, 0.5f), 1500);
    // Widths round the same way: 25 * 0.5 = 12.5 gives 12 and 75 * 0.5 = 37.5 gives 38.
    EXPECT_EQ(programming::progressWidth(25, 0.5f), 12);
    EXPECT_EQ(programming::progressWidth(75, 0.5f), 38);
    EXPECT_EQ(programming::progressWidth(3000, 1.0f), 3000);
    // A span from 143 to 143 counts as finished, so the fraction is 1 and not a division by zero.
    EXPECT_EQ(programming::progressFraction(143, 143, 143), 1.0f);
    // (655 - 143) / (1167 - 143) = 512 / 1024 = 0.5: halfway through a code section of 1024 bytes
    // that starts at byte 143.
    EXPECT_EQ(programming::progressFraction(655, 143, 1167), 0.5f);
}

// The percentage is one line: at "100 %" the sign must stand beside the number, not
// wrap below it out of sight.
TEST_F(ProgramTest, AFullPercentageShowsItsSignBesideTheNumber) {
    controls::Label &percent = program().PercentText;
    const auto picture = [&](const char *caption) {
        percent.setCaption(QString::fromLatin1(caption));
        // grab renders the label at its own size, so both pictures share its width and layout.
        return percent.grab().toImage();
    };
    const QImage number = picture("100");
    const QImage full = picture("100 %");
    // The top-right pixel of the "100" picture is taken as background, on the assumption that the
    // number does not reach that corner.
    const QRgb background = number.pixel(number.width() - 1, 0);
    int top = number.height();
    int bottom = -1;
    int right = -1;
    for (int y = 0; y < number.height(); ++y) {
        for (int x = 0; x < number.width(); ++x) {
            // Finds the rows and the rightmost column that carry the number's ink.
            if (number.pixel(x, y) != background) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(bottom, top);
    int signInk = 0;
    for (int y = top; y <= bottom; ++y) {
        // Looks for ink right of the number's last column plus one, in the same rows; a sign
        // wrapped onto a lower line would leave these pixels blank.
        for (int x = right + 2; x < full.width(); ++x) {
            signInk += full.pixel(x, y) != background;
        }
    }
    EXPECT_GT(signInk, 0);
}

// A failure of the run: what it starts from, and what it must leave.
struct Failure {
    const char *name;
    const DeviceTexts *deviceTexts;
    std::string bytes;
    // Sets up the case after prepare: removes the file, chooses another, makes the device answer
    // or vanish, or takes the port; empty when nothing is needed.
    std::function<void(ProgramTest &, SimulatedDevice &, const TempLoadFile &)> arrange;
    std::function<controls::Form *()> message; // the form shown, nullptr when none
    // False only where the page must still show the layout's "0 %" and 15-wide fill rather than
    // the reset.
    bool progressReset;
    std::optional<QByteArray> sent; // none: what reached the device is not the point
};

template <typename Message> std::function<controls::Form *()> messageShown() {
    // Gives the shown message's form, or nullptr when that form is not loaded or not visible, for
    // the check at the start of the test.
    return []() -> controls::Form * { return shown<Message>() ? &Message::instance() : nullptr; };
}

// 256 KiB of code: 512 chunks of 512 bytes, long enough that the device can stop partway.
const std::string BigCode = codeBytes(256 * 1024);

void PrintTo(const Failure &c, std::ostream *out) {
    *out << c.name;
}

class RunFailure : public ProgramTest, public testing::WithParamInterface<Failure> {};

TEST_P(RunFailure, ShowsItsMessageOverThePortPageAndEndsWithItsTail) {
    const Failure &failure = GetParam();
    // Short timers so failures that end by time-out end fast.
    platform::Timer::setTimeScale(0.01);
    const TempLoadFile file(failure.bytes, "QORCTEST.HEX");
    prepare(*failure.deviceTexts, file);
    if (failure.arrange) {
        failure.arrange(*this, device, file);
    }

    pressProgram();

    controls::Form *message = failure.message();
    // ASSERT, since the centring check below needs the form.
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(testsupport::shownCentredOverPortPage(*message));
    if (failure.progressReset) {
        expectProgressReset();
    } else {
        EXPECT_EQ(program().PercentText.Caption(), QStringLiteral("0 %"));
        EXPECT_EQ(program().ProgBar(1).Width(), 15);
    }
    expectRunEnded();
    // Checked only where the case gives what must have reached the device.
    if (failure.sent) {
        EXPECT_EQ(device.received(), *failure.sent);
    }
}

// In LoadFileMissing the file goes after it was chosen and the progress keeps its layout values;
// in DeviceGoneDuringTheCode the device vanishes after 1500 bytes, which are all it gets.
INSTANTIATE_TEST_SUITE_P(
    Failures, RunFailure,
    testing::Values(
        Failure{"LoadFileMissing", &forms::QOR4710Texts, WorkedExample,
                [](ProgramTest &, SimulatedDevice &, const TempLoadFile &file) {
                    // Removed after prepare chose it, so the run finds the chosen name missing.
                    std::filesystem::remove(file.path());
                },
                messageShown<forms::SelFile_BadFile>(), false, QByteArray()},
        // Write-only even for root.
        Failure{"LoadFileNotOpened", &forms::QOR4710Texts, WorkedExample,
                [](ProgramTest &test, SimulatedDevice &, const TempLoadFile &) {
                    // A file that exists but that the run cannot open for reading.
                    test.chooseLoadFile("/proc/sys/vm", "drop_caches");
                },
                messageShown<forms::SelFile_BadFile>(), true, QByteArray()},
        Failure{"NoCommandString",
                &forms::CorvexTexts,
                Revision + DeviceSetup + "<CODE>\r\nAB\r\n",
                {},
                messageShown<forms::SelFile_BadFile2>(),
                true,
                QByteArray()},
        // No command of this length is real: rather than send it, the run refuses the file.
        Failure{"CommandStringPastTheBound",
                &forms::CorvexTexts,
                Revision + "<COMMAND STRING>\r\n" + std::string(loadfile::SectionBound, 'x') +
                    "\r\n<END COMMAND STRING>\r\n<CODE>\r\nAB\r\n",
                {},
                messageShown<forms::SelFile_BadFile2>(),
                true,
                QByteArray()},
        // Without its end marker the block goes out less its last 22 characters, filler
        // included, and "<CODE>" is then looked for from the end of the file.
        Failure{"NoEndCommandString", &forms::CorvexTexts,
                Revision + "<CODE>\r\nAB\r\n<COMMAND STRING>\r\nHELLO WORLD" + std::string(21, '.'),
                [](ProgramTest &, SimulatedDevice &device, const TempLoadFile &) {
                    // The block less its last 22 characters is "HELLO WORLD", so that is what the
                    // device is told to answer to.
                    device.answer("HELLO WORLD", {"FLASH CLEAR"});
                },
                messageShown<forms::SelFile_BadFile2>(), true, QByteArray("HELLO WORLD")},
        Failure{"NoReply",
                &forms::CorvexTexts,
                WorkedExample,
                {},
                messageShown<forms::Program_NoReply>(),
                true,
                QByteArray("GO")},
        Failure{"NoCode",
                &forms::QOR4710Texts,
                Revision + DeviceSetup + CommandString,
                {},
                messageShown<forms::SelFile_BadFile2>(),
                true,
                QByteArray()},
        // For the Corvex "<CODE>" must come after the command string block.
        Failure{"CodeBeforeTheCommandString", &forms::CorvexTexts,
                Revision + "<CODE>\r\nAB\r\n" + CommandString,
                [](ProgramTest &, SimulatedDevice &device, const TempLoadFile &) {
                    device.answer("GO", {"FLASH CLEAR"});
                },
                messageShown<forms::SelFile_BadFile2>(), true, QByteArray("GO")},
        Failure{"DeviceGoneDuringTheCode", &forms::QOR4710Texts, Revision + "<CODE>\r\n" + BigCode,
                [](ProgramTest &, SimulatedDevice &device, const TempLoadFile &) {
                    // The device goes after 1500 bytes of code, within the third chunk.
                    device.vanishAfter(1500);
                },
                messageShown<forms::Program_BadTransmit>(), true,
                QByteArray::fromStdString(BigCode.substr(0, 1500))},
        // The device stops reading: the line holds the transmit buffer for good.
        Failure{"TransmitBufferStuck", &forms::QOR4710Texts, Revision + "<CODE>\r\n" + BigCode,
                [](ProgramTest &, SimulatedDevice &device, const TempLoadFile &) {
                    // With no reads the line fills up and the run ends by its transmit error
                    // rather than its deadline.
                    device.setReading(false);
                },
                messageShown<forms::Program_BadTransmit>(), true, std::nullopt},
        Failure{
            "PortGone", &forms::QOR4710Texts, WorkedExample,
            [](ProgramTest &, SimulatedDevice &device, const TempLoadFile &) { device.vanish(); },
            messageShown<forms::Program_BadTransmit>(), true, QByteArray()},
        Failure{"PortTakenByAnother", &forms::QOR4710Texts, WorkedExample,
                [](ProgramTest &test, SimulatedDevice &, const TempLoadFile &) { test.takePort(); },
                messageShown<forms::Program_BadTransmit>(), true, QByteArray()}),
    caseName<Failure>);

// The message form keeps its fixed text; the system's reason goes to standard error.
TEST_F(ProgramTest, APortThatFailsToOpenWritesItsReasonAsOneLine) {
    const TempLoadFile file(WorkedExample);
    prepare(forms::QOR4710Texts, file);
    const struct {
        const char *name;
        // Each case makes port 1 fail to open and gives the path of the device it names.
        std::function<QString()> arrange; // gives the device path of port 1
        const char *reason;
    } cases[] = {{"TakenByAnother",
                  [this] {
                      takePort();
                      // Port 1 still names the simulated device, but the rival holds it.
                      return device.path();
                  },
                  "is in use"},
                 {"GoneAfterTheScan",
                  [] {
                      // A device made for this case alone: its path is in the port list and the
                      // port map is taken while it exists, then it is destroyed when the lambda
                      // returns.
                      auto gone = std::make_unique<SimulatedDevice>();
                      const QString path = gone->path();
                      setPorts({path});
                      program().MSComm1.takePortMap();
                      return path;
                  },
                  "does not exist"}};
    for (const auto &[name, arrange, reason] : cases) {
        SCOPED_TRACE(name);
        const QString path = arrange();
        // Captures standard error only from here, so each case sees only what its own run writes.
        const testsupport::StandardErrorCapture standardError;

        pressProgram();

        EXPECT_TRUE(shown<forms::Program_BadTransmit>());
        // The message keeps its fixed text whatever the reason; the reason goes to standard error
        // alone.
        EXPECT_EQ(forms::Program_BadTransmit::instance().Label1.Caption(),
                  QStringLiteral("File transfer error."));
        expectRunEnded();
        const QStringList lines = standardError.lines();
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        // The one line starts with the program's prefix and holds the port number, its path and
        // the reason.
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("pellatin: ")));
        EXPECT_TRUE(
            lines[0].contains(QStringLiteral("Port 1 (%1) %2").arg(path, QLatin1String(reason))))
            << lines[0].toStdString();
        // Cleared between the cases so the second starts with no message shown and port 1 free.
        testsupport::unloadMessageForms();
        rival.reset();
    }
}

// A boot loader that echoes and prints while it is loaded: the run reads past what
// it says, keeping no more than the receive buffer, and the code goes out untouched.
TEST_F(ProgramTest, ADeviceThatTalksBackDuringTheTransferNeitherStopsTheRunNorFillsMemory) {
    const std::string code = codeBytes(16 * 1024);
    const TempLoadFile file(Revision + DeviceSetup + "<CODE>\r\n" + code);
    prepare(forms::QOR4710Texts, file);
    // The device sends back data while it receives; 128 is passed to talkBack as it stands.
    device.talkBack(128);
    int mostWaiting = 0;

    const RunView view = pressProgram(
        [&] { mostWaiting = std::max(mostWaiting, program().MSComm1.InBufferCount()); });

    EXPECT_EQ(device.received(), QByteArray::fromStdString(code + " "));
    EXPECT_EQ(view.percents.back(), QStringLiteral("100 %"));
    // The waiting bytes reach the receive buffer's size and never pass it: the run reads and drops
    // the rest.
    EXPECT_EQ(mostWaiting, program().MSComm1.InBufferSize());
    EXPECT_FALSE(shown<forms::Program_BadTransmit>() || shown<forms::Program_NoReply>());
    expectProgressReset();
    expectRunEnded();
}

TEST_F(ProgramTest, AShortCommandTextSendsNothingAndTheReplyIsStillAwaited) {
    // The command text "X" is followed at once by its end marker, so no command goes out.
    const TempLoadFile file(Revision + "<COMMAND STRING>\r\nX<END COMMAND STRING>\r\n" +
                                "<CODE>\r\nAB",
                            "QORCTEST.HEX");
    prepare(forms::CorvexTexts, file);
    bool answered = false;

    const RunView view = pressProgram([&] {
        // Answers by hand once the reply wait shows the status line, since no command arrives to
        // answer to.
        if (program().StatusString.Visible() && !answered) {
            device.send("FLASH CLEAR");
            answered = true;
        }
    });

    EXPECT_TRUE(view.statusShown);
    // No command, then the code "AB" and the filler.
    EXPECT_EQ(device.received(), QByteArray("AB "));
    expectProgressReset();
    expectRunEnded();
}

struct Activation {
    const char *name;
    std::string bytes;
    // The text DevSetup must show after activation.
    QString devSetup;
    // Whether activation must show the unusable-file message over the port page.
    bool unusable;
};

void PrintTo(const Activation &c, std::ostream *out) {
    *out << c.name;
}

class ProgramActivation : public ProgramTest, public testing::WithParamInterface<Activation> {};

TEST_P(ProgramActivation, ShowsTheDeviceSetupBlockOrReportsTheFileUnusable) {
    const Activation &activation = GetParam();
    const TempLoadFile file(activation.bytes);
    // Set to 1 before activation, so the test can see that activation leaves it at 1 in every
    // case.
    forms::SelFile::instance().setTag(QStringLiteral("1"));
    program().FileInfo.setText(QStringLiteral("revision"));
    program().DevSetup.setText(QStringLiteral("from before"));

    showProgramPage(forms::QOR4710Texts, file);

    EXPECT_EQ(program().DevSetup.Text(), activation.devSetup);
    EXPECT_EQ(shown<forms::SelFile_BadFile2>(), activation.unusable);
    if (activation.unusable) {
        EXPECT_TRUE(testsupport::shownCentredOverPortPage(forms::SelFile_BadFile2::instance()));
    }
    EXPECT_FALSE(shown<forms::SelFile_BadFile>());
    // FileInfo keeps "revision": activation changes only the device setup box and the tags it
    // checks.
    EXPECT_EQ(program().FileInfo.Text(), QStringLiteral("revision"));
    EXPECT_EQ(forms::SelFile::instance().Tag(), QStringLiteral("1"));
    // Activation sets the page's tag to 1 whatever the block held.
    EXPECT_EQ(program().Tag(), QStringLiteral("1"));
}

// Markers match in any case and bytes from 128 up become one Latin-1 character each; a block past
// either bound or without its start marker makes the file unusable and empties the box.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ProgramActivation,
    testing::Values(
        Activation{"WorkedExample", WorkedExample, QStringLiteral("Speed 4\r\n"), false},
        Activation{"MarkersInAnyCase",
                   Revision + "<Device Setup>\r\nA\r\nB\r\n<end device SETUP>\r\n",
                   QStringLiteral("A\r\nB\r\n"), false},
        Activation{"StartMarkerLast", Revision + "<DEVICE SETUP>", QString(), false},
        // Without its end marker the last 18 characters collected go all the same,
        Activation{"NoEndMarker", Revision + "<DEVICE SETUP>\r\n" + std::string(20, 'x'),
                   QStringLiteral("xxx"), false},
        // unless there are fewer.
        Activation{"NoEndMarkerShortBlock", Revision + "<DEVICE SETUP>\r\nabc",
                   QStringLiteral("abc "), false},
        Activation{"StartMarkerMissing", Revision + "<CODE>\r\nAB", QString(), true},
        Activation{"BlockPastTheBound",
                   Revision + "<DEVICE SETUP>\r\n" + std::string(loadfile::SectionBound, 'x') +
                       "<END DEVICE SETUP>",
                   QString(), true},
        Activation{"BlockPastTheLineEndBound",
                   Revision + "<DEVICE SETUP>\r\n" + std::string(loadfile::LineEndBound + 1, '\n') +
                       "<END DEVICE SETUP>",
                   QString(), true},
        // One character per byte, through Latin-1.
        Activation{"BytesFrom128Up",
                   Revision + "<DEVICE SETUP>\r\nSpeed 4\r\n\xE9t\xE9\r\n<END DEVICE SETUP>",
                   QString::fromLatin1("Speed 4\r\n\xE9t\xE9\r\n"), false}),
    caseName<Activation>);

// A load file larger than memory, its sections short and ended: read like any other.
TEST_F(ProgramTest, ALoadFileOfATebibyteShowsItsSetupAndStartsItsCode) {
    const TempLoadFile file(WorkedExample, "QORCTEST.HEX");
    // truncate makes the file 2 to the 40th bytes long, the part past its text reading as zeros
    // without taking the space.
    if (::truncate(file.path().c_str(), off_t{1} << 40) != 0) {
        GTEST_SKIP() << "this file system holds no file of 1 TiB: " << std::strerror(errno);
    }
    showProgramPage(forms::CorvexTexts, file);
    EXPECT_EQ(program().DevSetup.Text(), QStringLiteral("Speed 4\r\n"));
    EXPECT_FALSE(shown<forms::SelFile_BadFile>() || shown<forms::SelFile_BadFile2>());
    testsupport::unloadMessageForms();

    // The code runs on for a tebibyte of zeros: the device goes after the first chunks.
    constexpr qsizetype CodeBytes = 2000;
    device.answer("GO", {"FLASH CLEAR"});
    // 2 for "GO" plus the 2000 code bytes.
    device.vanishAfter(2 + CodeBytes);
    pressProgram();

    EXPECT_TRUE(shown<forms::Program_BadTransmit>());
    QByteArray code("AB\r\n");
    code.append(CodeBytes - code.size(), '\0');
    // What the device got: "GO", "AB\r\n" and zeros up to 2000 code bytes.
    EXPECT_EQ(device.received(), "GO" + code);
    expectRunEnded();
}

// The run reads no device setup block: a file the page found unusable for that block alone
// still programs the QOR 4710.
TEST_F(ProgramTest, AFileUnusableForItsDeviceSetupBlockStillSendsItsCode) {
    const TempLoadFile file(Revision + "<DEVICE SETUP>\r\n" +
                            std::string(loadfile::LineEndBound + 1, '\n') +
                            "<END DEVICE SETUP>\r\n<CODE>\r\nAB");
    showProgramPage(forms::QOR4710Texts, file);
    EXPECT_TRUE(shown<forms::SelFile_BadFile2>());
    EXPECT_EQ(program().DevSetup.Text(), QString());
    testsupport::unloadMessageForms();

    pressProgram();

    // The run still sends "AB" and the filler and shows no message for the block.
    EXPECT_EQ(device.received(), QByteArray("AB "));
    EXPECT_FALSE(shown<forms::SelFile_BadFile2>());
    expectProgressReset();
    expectRunEnded();
}

TEST_F(ProgramTest, AnActivationWithTheFlagAtOneLeavesTheBlockAlone) {
    const TempLoadFile file(WorkedExample);
    prepare(forms::QOR4710Texts, file);
    // The file changes after activation read it, so a second reading would show "new".
    file.rewrite(Revision + "<DEVICE SETUP>\r\nnew\r\n<END DEVICE SETUP>");
    forms::SelFile_NoFile::instance().Show();
    // Showing and unloading a message form, then flushing unloaded forms, puts the page through
    // another activation; with Tag at 1 the rewritten file is not read.
    forms::SelFile_NoFile::Unload();
    testsupport::flushUnloadedForms();

    EXPECT_EQ(program().DevSetup.Text(), QStringLiteral("Speed 4\r\n"));
    EXPECT_EQ(program().Tag(), QStringLiteral("1"));
}

TEST_F(ProgramTest, ALoadFileGoneAtActivationEmptiesBothRevisionBoxesAndResetsTheFilePage) {
    // Once with the chosen file removed and once with one that cannot be opened; both must end
    // alike.
    for (const bool gone : {true, false}) {
        SCOPED_TRACE(gone ? "deleted" : "not opened");
        const TempLoadFile file(WorkedExample);
        forms::SelFile::instance().setTag(QStringLiteral("1"));
        program().FileInfo.setText(QStringLiteral("revision"));
        forms::SelCom::instance().FileInfo.setText(QStringLiteral("revision"));
        program().DevSetup.setText(QStringLiteral("from before"));
        program().ProgDev.setCaption(forms::QOR4710Texts.title);
        if (gone) {
            chooseLoadFile(file.folder(), file.fileName());
            std::filesystem::remove(file.path());
        } else {
            chooseLoadFile("/proc/sys/vm", "drop_caches");
        }
        program().setTag(QStringLiteral("0"));
        // Showing the page activates it with Tag "0", so it tries to read the file.
        program().Show();

        EXPECT_TRUE(shown<forms::SelFile_BadFile>());
        EXPECT_TRUE(testsupport::shownCentredOverPortPage(forms::SelFile_BadFile::instance()));
        EXPECT_EQ(program().DevSetup.Text(), QString());
        EXPECT_EQ(program().FileInfo.Text(), QString());
        EXPECT_EQ(forms::SelCom::instance().FileInfo.Text(), QString());
        EXPECT_EQ(forms::SelFile::instance().Tag(), QStringLiteral("0"));
        // The page's tag ends at 1 even when the file could not be read, and the file page's tag
        // goes back to 0.
        EXPECT_EQ(program().Tag(), QStringLiteral("1"));

        // Closing the message activates the page again, which does nothing now.
        testsupport::click(&forms::SelFile_BadFile::instance().OKButton(0));
        testsupport::flushUnloadedForms();
        EXPECT_FALSE(shown<forms::SelFile_BadFile>());
        EXPECT_EQ(program().Tag(), QStringLiteral("1"));
        program().Hide();
    }
}

// A device setup block without its end marker runs to the end of the file, however long:
// filling the box as it grows would take time in the square of its length.
TEST_F(ProgramTest, ABlockWithoutItsEndMarkerFillsTheBoxOnceAndAScreenReaderGetsItOnce) {
    std::string block;
    // About 1 MiB of numbered lines, with no end marker after them.
    for (int line = 0; block.size() < 1024 * 1024; ++line) {
        block += "Setting " + std::to_string(line) + "\r\n";
    }
    const TempLoadFile file(Revision + "<DEVICE SETUP>\r\n" + block);
    program().DevSetup.setText(QStringLiteral("from before"));
    int changes = 0;
    // Counts each textChanged of the box while the page is activated; the connection is removed
    // right after.
    const QMetaObject::Connection counting = QObject::connect(
        &program().DevSetup, &controls::TextBox::textChanged, [&changes] { ++changes; });

    showProgramPage(forms::QOR4710Texts, file);
    QObject::disconnect(counting);

    // The whole rest of the file, the filler read at its end included, less 18 characters.
    const QString expected = QString::fromLatin1((block + " ").substr(0, block.size() + 1 - 18));
    EXPECT_EQ(program().DevSetup.Text(), expected);
    // At most two changes: the box emptied, then filled once with the whole text.
    EXPECT_LE(changes, 2) << "emptied, then filled once";
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&program().DevSetup);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->textInterface(), nullptr);
    QString spoken = expected;
    // The text interface reports the box's content with "\r\n" as "\n".
    spoken.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(accessible->textInterface()->text(0, accessible->textInterface()->characterCount()),
              spoken);
    // The block must not be repeated as the description, so a screen reader gets it once.
    EXPECT_EQ(accessible->text(QAccessible::Description), QString());
}

TEST_F(ProgramTest, AReadFailingAtActivationIsReportedAsAnUnavailableFile) {
    const TempLoadFile file(WorkedExample);
    // "<DEVICE SETUP>\r\n" is 16 characters, so this is the first byte of the block's text.
    const auto blockStart = static_cast<std::int64_t>(Revision.size() + 16);
    // In the scan for the block's start, and within the block.
    for (const std::int64_t failFrom : {std::int64_t{5}, blockStart + 4}) {
        SCOPED_TRACE("failing from " + std::to_string(failFrom));
        forms::SelFile::instance().setTag(QStringLiteral("1"));
        program().FileInfo.setText(QStringLiteral("revision"));
        forms::SelCom::instance().FileInfo.setText(QStringLiteral("revision"));
        program().DevSetup.setText(QStringLiteral("from before"));
        // Reads of the file from failFrom on fail with EIO while this lives.
        const FailingReads failing(file.path(), failFrom, EIO);

        showProgramPage(forms::QOR4710Texts, file);

        EXPECT_TRUE(shown<forms::SelFile_BadFile>());
        EXPECT_TRUE(testsupport::shownCentredOverPortPage(forms::SelFile_BadFile::instance()));
        // A read failure counts as an unavailable file, not as an unusable one.
        EXPECT_FALSE(shown<forms::SelFile_BadFile2>());
        EXPECT_EQ(program().DevSetup.Text(), QString());
        EXPECT_EQ(program().FileInfo.Text(), QString());
        EXPECT_EQ(forms::SelCom::instance().FileInfo.Text(), QString());
        EXPECT_EQ(forms::SelFile::instance().Tag(), QStringLiteral("0"));
        EXPECT_EQ(program().Tag(), QStringLiteral("1"));
        // The file is closed again once the activation's read fails.
        EXPECT_TRUE(openDescriptors(file.path()).empty());
        testsupport::unloadMessageForms();
        program().Hide();
    }
}

// Code begins after "<CODE>\r\n", eight bytes after the revision block.
const std::size_t CodeStart = Revision.size() + 8;

struct ReadFault {
    const char *name;
    const DeviceTexts *deviceTexts;
    std::string bytes;
    std::int64_t failFrom;
    // What must reach the device: the chunks wholly read before the failure, none filled.
    QByteArray sent;
};

void PrintTo(const ReadFault &c, std::ostream *out) {
    *out << c.name;
}

class RunReadFault : public ProgramTest, public testing::WithParamInterface<ReadFault> {};

// A medium going bad under the load file mid-run: the device must not be left believing
// that what it got was the whole image.
TEST_P(RunReadFault, EndsTheRunAsAnUnavailableFileWithoutTheChunkBeingFilled) {
    const ReadFault &fault = GetParam();
    platform::Timer::setTimeScale(0.01);
    const TempLoadFile file(fault.bytes, "QORCTEST.HEX");
    prepare(*fault.deviceTexts, file);
    device.answer("GO", {"FLASH CLEAR"});
    // Made after prepare, so activation reads the file whole and the failure hits only the run.
    const FailingReads failing(file.path(), fault.failFrom, EIO);

    pressProgram();

    EXPECT_TRUE(shown<forms::SelFile_BadFile>());
    EXPECT_TRUE(testsupport::shownCentredOverPortPage(forms::SelFile_BadFile::instance()));
    EXPECT_FALSE(shown<forms::Program_BadTransmit>() || shown<forms::Program_NoReply>());
    expectProgressReset();
    expectRunEnded();
    // No descriptor of the file is left open after the failed run.
    EXPECT_TRUE(openDescriptors(file.path()).empty());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return device.received().size() >= fault.sent.size(); }, 5000))
        << "the chunks sent before the failure did not all arrive";
    EXPECT_EQ(device.received(), fault.sent);
}

// Failing 100 bytes into chunk 301 leaves the first 300 chunks sent; failing at the last byte
// loses the whole last chunk, so all but the last 512 bytes arrive.
INSTANTIATE_TEST_SUITE_P(
    Faults, RunReadFault,
    testing::Values(
        ReadFault{"InTheScanForTheCode", &forms::QOR4710Texts, Revision + "<CODE>\r\n" + BigCode,
                  10, QByteArray()},
        ReadFault{"InTheCommandString", &forms::CorvexTexts, WorkedExample,
                  static_cast<std::int64_t>((Revision + DeviceSetup).size() + 19), QByteArray()},
        // Past the first block the file layer fetches, 300 chunks and 100 bytes in.
        ReadFault{"InTheCode", &forms::QOR4710Texts, Revision + "<CODE>\r\n" + BigCode,
                  static_cast<std::int64_t>(CodeStart + 300 * 512 + 100),
                  QByteArray::fromStdString(BigCode.substr(0, 300 * 512))},
        ReadFault{"AtAChunkStart", &forms::QOR4710Texts, Revision + "<CODE>\r\n" + BigCode,
                  static_cast<std::int64_t>(CodeStart + 100 * 512),
                  QByteArray::fromStdString(BigCode.substr(0, 100 * 512))},
        // The last chunk holds the last 512 bytes and the filler.
        ReadFault{"AtTheLastByte", &forms::QOR4710Texts, Revision + "<CODE>\r\n" + BigCode,
                  static_cast<std::int64_t>(CodeStart + BigCode.size() - 1),
                  QByteArray::fromStdString(BigCode.substr(0, BigCode.size() - 512))}),
    caseName<ReadFault>);

TEST_F(ProgramTest, ALoadFileCutShortDuringTheRunEndsItAsAnUnavailableFile) {
    const TempLoadFile file(Revision + "<CODE>\r\n" + BigCode);
    prepare(forms::QOR4710Texts, file);
    bool cut = false;

    pressProgram([&] {
        // Cuts the file once, at the first pass after some bytes reached the device, to 100000
        // bytes.
        if (!cut && !device.received().isEmpty()) {
            ASSERT_EQ(::truncate(file.path().c_str(), 100000), 0);
            cut = true;
        }
    });

    ASSERT_TRUE(cut);
    EXPECT_TRUE(shown<forms::SelFile_BadFile>());
    EXPECT_TRUE(testsupport::shownCentredOverPortPage(forms::SelFile_BadFile::instance()));
    expectProgressReset();
    expectRunEnded();
    // Whole chunks of the code as it was, none with a filler.
    const QByteArray received = device.received();
    EXPECT_FALSE(received.isEmpty());
    // The run ended before the end of the code as the file held it.
    EXPECT_LT(received.size(), static_cast<qsizetype>(BigCode.size()));
    // Only whole 512-byte chunks arrived; a filler would leave the size one past a multiple of
    // 512.
    EXPECT_EQ(received.size() % 512, 0);
    // What arrived is the start of the code as it was before the cut.
    EXPECT_EQ(received, QByteArray::fromStdString(BigCode.substr(0, received.size())));
}

} // namespace
