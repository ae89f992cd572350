/*
 * Tests platform::MSComm against SimulatedDevice pseudo-terminals, whose paths setPorts lists as
 * ports 1, 2 and so on, and tests the port list that platform::serialPortDevices builds. The same
 * executable also serves as the other program. main hands --hold-port to holdPort and --try-ports
 * to tryPorts, and the tests start those roles through QProcess with applicationFilePath. This
 * lets locks, file modes, controlling terminals and other users be met across processes. Results
 * are error numbers from errorOf, with 0 meaning success. Waits either run platform::doEvents, as
 * the program's own loop does, or wait without running events, to show what happens only inside
 * the event loop.
 */
#include "platform/doevents.h"
#include "platform/endsignals.h"
#include "platform/error.h"
#include "platform/mscomm.h"
#include "platform/serialports.h"
#include "platform/standarderror.h"
#include "support/errorof.h"
#include "support/simulateddevice.h"
#include "support/standarderror.h"
#include "support/waits.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace std::chrono_literals;
using platform::MSComm;
using testsupport::errorOf;
using testsupport::waitWithoutEvents;
namespace errors = platform::errors;

namespace {

// Role and option arguments. argv[1] picks the role, and the options may follow anywhere from
// argv[2] on.
constexpr char HoldPort[] = "--hold-port";
constexpr char AsNobody[] = "--as-nobody";
constexpr char WithoutTerminal[] = "--without-terminal";
constexpr char TryPorts[] = "--try-ports";
// The user and group id that becomeNobody switches to.
constexpr uid_t Nobody = 65534;

// A polling wait as the program makes one; false when the condition never came.
bool runEventsUntil(const std::function<bool()> &condition) {
    // Runs events for at most 10 seconds, checking the condition before each pass.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        platform::doEvents();
    }
    return true;
}

// Lets events run until the device has sent everything and nothing waits at the port
// for a while: the pseudo-terminal hands on what the device wrote a little later.
bool runEventsUntilAllRead(const SimulatedDevice &device, const std::function<void()> &eachPass) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + 10s;
    // Any pass that sees bytes still unsent by the device or waiting at the port restarts the
    // quiet period. 100 ms without either ends the wait with true.
    Clock::time_point lastBusy = Clock::now();
    for (;;) {
        eachPass();
        platform::doEvents();
        const Clock::time_point now = Clock::now();
        if (device.unsent() > 0 || device.waitingAtPort() > 0) {
            lastBusy = now;
        } else if (now - lastBusy >= 100ms) {
            return true;
        }
        if (now > deadline) {
            return false;
        }
    }
}

// The 256 byte values 0 to 255, in order.
QByteArray everyByteValue() {
    QByteArray bytes;
    for (int value = 0; value < 256; ++value) {
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}

// Every character is below 251 and so within Latin-1, which lets toLatin1 give back each one as a
// single byte.
QString patterned(qsizetype size) {
    QString text;
    for (qsizetype i = 0; i < size; ++i) {
        text.append(QChar(static_cast<char16_t>(i % 251)));
    }
    return text;
}

// The search starts at argv[2], past the role. Callers reach it only with argc > 1.
bool hasOption(int argc, char *argv[], const char *option) {
    return std::find_if(argv + 2, argv + argc, [option](const char *argument) {
               return std::strcmp(argument, option) == 0;
           }) != argv + argc;
}

// Supplementary groups and the group are dropped first, while the process still has the right to
// change them. After setuid it would no longer have that right.
bool becomeNobody() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
}

// Another program: opens port 1 as this program does, reports the outcome and
// keeps the port until its standard input closes.
int holdPort(int argc, char *argv[]) {
    // A new session has no controlling terminal. "-1" is printed and the program ends when setsid
    // fails or the user cannot be changed.
    if (hasOption(argc, argv, WithoutTerminal) && ::setsid() < 0) {
        std::puts("-1");
        return 1;
    }
    if (hasOption(argc, argv, AsNobody) && !becomeNobody()) {
        std::puts("-1");
        return 1;
    }
    QCoreApplication application(argc, argv);
    MSComm comm;
    // The error number, 0 when the port opened, is flushed at once because the parent waits for
    // this line while the child keeps running.
    std::printf("%d\n", errorOf([&] { comm.setPortOpen(true); }));
    std::fflush(stdout);
    char ignored = 0;
    // Blocks until standard input reaches end of file, which OtherProgram's destructor causes by
    // closing its write channel. Until then the port stays open.
    while (::read(STDIN_FILENO, &ignored, 1) > 0) {
    }
    return 0;
}

// Another program, the leader of a session whose controlling terminal is the given
// pseudo-terminal, as a program started from a terminal is: tries ports 1 to 16 in turn
// as the port page does, and prints the outcome of each, 0 for a port that opened.
int tryPorts(int argc, char *argv[]) {
    // The NoReaderOnStandardError case writes notes to a pipe that nobody reads.
    platform::ignoreBrokenPipes();
    // The terminal is opened with O_NOCTTY, and TIOCSCTTY then makes it the controlling terminal
    // of the new session. This happens before any switch to nobody. Any failed step prints "-1".
    const int terminal = argc > 2 ? ::open(argv[2], O_RDWR | O_NOCTTY) : -1;
    if (terminal < 0 || ::setsid() < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0 ||
        (hasOption(argc, argv, AsNobody) && !becomeNobody())) {
        std::puts("-1");
        return 1;
    }
    QCoreApplication application(argc, argv);
    MSComm comm;
    for (int port = platform::FirstSerialPort; port <= platform::LastSerialPort; ++port) {
        comm.setCommPort(port);
        int outcome = 0;
        // A failed open records its error number. Every reason other than PortUnlisted is also
        // written to standard error, which is where Session collects notes.
        platform::attempt([&] { comm.setPortOpen(true); },
                          [&](const platform::Error &error) {
                              outcome = error.number();
                              if (outcome != errors::PortUnlisted) {
                                  platform::noteOnStandardError(error);
                              }
                          });
        // Each outcome is followed by a space, and the port is closed before the next one is
        // tried. Closing a port that never opened raises no error.
        std::printf("%d ", outcome);
        comm.setPortOpen(false);
    }
    std::puts("");
    return 0;
}

// What the other program met around the port scan.
enum class Situation { Usual, DeadOwnersLock, NoReaderOnStandardError };

struct Session {
    std::vector<int> outcomes;
    QString notes; // on standard error
    bool endedNormally;
};

// The program's standard input and error are on the given terminals, when named.
Session sessionOf(const QString &terminal, Situation situation,
                  const QString &standardInput = QString(),
                  const QString &standardError = QString()) {
    // Standard input and error are redirected only when a terminal path is given. Otherwise they
    // stay pipes, and standard error is read into notes.
    QProcess program;
    if (!standardInput.isEmpty()) {
        program.setStandardInputFile(standardInput);
    }
    if (!standardError.isEmpty()) {
        program.setStandardErrorFile(standardError);
    }
    QStringList arguments{QString::fromLatin1(TryPorts), terminal};
    if (situation == Situation::DeadOwnersLock) {
        arguments.append(QString::fromLatin1(AsNobody));
    }
    if (situation == Situation::NoReaderOnStandardError) {
        testsupport::withNoReaderOnStandardError(program);
    }
    program.start(QCoreApplication::applicationFilePath(), arguments);
    const bool finished = program.waitForFinished(10000);
    std::vector<int> outcomes;
    // simplified drops the trailing space and newline, so splitting on single spaces yields one
    // outcome per port. The failure line "-1" also parses.
    for (const QByteArray &outcome : program.readAllStandardOutput().simplified().split(' ')) {
        outcomes.push_back(outcome.toInt());
    }
    // endedNormally needs the program to finish within 10 s, exit normally and exit with code 0.
    return {outcomes, QString::fromLocal8Bit(program.readAllStandardError()),
            finished && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0};
}

// Runs holdPort in a child process and keeps it, with the port it may have opened, for the
// object's lifetime.
class OtherProgram {
public:
    explicit OtherProgram(bool asNobody, bool withoutTerminal = false) {
        QStringList arguments{QString::fromLatin1(HoldPort)};
        if (asNobody) {
            arguments.append(QString::fromLatin1(AsNobody));
        }
        if (withoutTerminal) {
            arguments.append(QString::fromLatin1(WithoutTerminal));
        }
        m_process.start(QCoreApplication::applicationFilePath(), arguments);
        // Waits until a full line has arrived, or until 10 s pass without new output.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        bool ok = false;
        // Anything that is not a number, or no line at all, becomes -1, the same value the child
        // prints when it could not start its role.
        m_openError = m_process.readLine().trimmed().toInt(&ok);
        if (!ok) {
            m_openError = -1;
        }
    }
    ~OtherProgram() {
        // End of file on the child's standard input makes holdPort return, which releases the
        // port.
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
    }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    // 0 when it opened the port.
    int openError() const { return m_openError; }
    // Ends it at once, as SIGKILL does: what it left on disk stays.
    void kill() {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
    int m_openError = -1;
};

// Port 1 is the simulated device. device is declared before comm, so comm, and with it the open
// port, is destroyed first.
class MSCommTest : public testing::Test {
protected:
    MSCommTest() { setPorts({device.path()}); }

    void open() { comm.setPortOpen(true); }

    SimulatedDevice device;
    MSComm comm;
};

// Untouched, the control opens port 1 at 9600 baud, 8 data bits, no parity, 1 stop bit.
TEST_F(MSCommTest, OpensAndClosesWithTheStoredValues) {
    EXPECT_FALSE(comm.PortOpen());

    open();
    EXPECT_TRUE(comm.PortOpen());
    const SimulatedDevice::Line line = device.line();
    EXPECT_EQ(line.speed, 9600);
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_EQ(line.parity, 'n');
    EXPECT_EQ(line.stopBits, 1);
    EXPECT_EQ(errorOf([&] { open(); }), errors::PortAlreadyOpen);
    EXPECT_EQ(errorOf([&] { comm.setCommPort(2); }), errors::PortAlreadyOpen);
    EXPECT_EQ(comm.CommPort(), 1);
    EXPECT_TRUE(comm.PortOpen());

    comm.setPortOpen(false);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_EQ(errorOf([&] { comm.setPortOpen(false); }), 0);
    EXPECT_EQ(errorOf([&] { open(); }), 0);
    EXPECT_TRUE(comm.PortOpen());
}

TEST_F(MSCommTest, ASecondOpenInThisProgramFails) {
    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("link"));
    // Port 2 is a symbolic link to the same device, so the busy check must recognise the device
    // itself, not just its path.
    ASSERT_TRUE(QFile::link(device.path(), link));
    setPorts({device.path(), link});
    open();

    for (const int port : {1, 2}) {
        SCOPED_TRACE(port);
        MSComm second;
        second.setCommPort(port);
        EXPECT_EQ(errorOf([&] { second.setPortOpen(true); }), errors::PortBusy);
        EXPECT_FALSE(second.PortOpen());
    }

    comm.setPortOpen(false);
    MSComm second;
    second.setCommPort(2);
    EXPECT_EQ(errorOf([&] { second.setPortOpen(true); }), 0);
}

TEST_F(MSCommTest, OpenFailsWhileAnotherProgramHoldsThePort) {
    // Root passes TIOCEXCL, and Qt puts the lock files of root and of other users in
    // different folders: only a lock on the device itself keeps them apart.
    ASSERT_EQ(::chmod(QFile::encodeName(device.path()).constData(), 0666), 0);
    for (const bool asNobody : {false, true}) {
        SCOPED_TRACE(asNobody);
        if (asNobody && ::geteuid() != 0) {
            GTEST_SKIP() << "needs root to run the other program as another user";
        }
        {
            const OtherProgram holder(asNobody);
            ASSERT_EQ(holder.openError(), 0);
            EXPECT_EQ(errorOf([&] { open(); }), errors::PortBusy);
            EXPECT_FALSE(comm.PortOpen());
        }
        // The holder's destructor has let it go by now, so the port opens here.
        EXPECT_EQ(errorOf([&] { open(); }), 0);
        comm.setPortOpen(false);
    }
}

TEST_F(MSCommTest, OpenFailsWhileAnotherProgramLocksTheDeviceItself) {
    const QByteArray path = QFile::encodeName(device.path());
    const int other = ::open(path.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // The lock is taken on a descriptor of this program that MSComm does not know about.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errorOf([&] { open(); }), errors::PortBusy);

    ::flock(other, LOCK_UN);
    open();
    // Once MSComm has opened the device, the outside flock fails, so the open must hold an
    // exclusive flock of its own.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
}

struct Contest {
    const char *name;
    bool heldHere;
    bool asNobody;
    mode_t deviceMode;
    int expected;
};

// Another program tries the port: it is held here or free, it runs as root or as nobody, and the
// device has the given mode.
class AnotherProgramOpens : public MSCommTest, public testing::WithParamInterface<Contest> {};

TEST_P(AnotherProgramOpens, AndGetsTheTrueReason) {
    const Contest &contest = GetParam();
    if (contest.asNobody && ::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run the other program as another user";
    }
    // The mode is set before this program opens the port, so only the other program's open depends
    // on it.
    ASSERT_EQ(::chmod(QFile::encodeName(device.path()).constData(), contest.deviceMode), 0);
    if (contest.heldHere) {
        open();
    }
    const OtherProgram other(contest.asNobody);
    EXPECT_EQ(other.openError(), contest.expected);
}

// Held here, the port is busy for root and for a user with the right. Free, it gives
// PortPermissionDenied under 0600 and opens under 0666.
INSTANTIATE_TEST_SUITE_P(
    Contests, AnotherProgramOpens,
    testing::Values(Contest{"HeldHereOpenedByRoot", true, false, 0600, errors::PortBusy},
                    Contest{"HeldHereOpenedByAUserWithTheRight", true, true, 0666,
                            errors::PortBusy},
                    Contest{"FreeOpenedByAUserWithoutTheRight", false, true, 0600,
                            errors::PortPermissionDenied},
                    Contest{"FreeOpenedByAUserWithTheRight", false, true, 0666, 0}),
    [](const testing::TestParamInfo<Contest> &param) { return std::string(param.param.name); });

TEST_F(MSCommTest, AbsentPortsAndBadNumbersFail) {
    QTemporaryDir folder;
    QFile plain(folder.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Port 1 is the device, 2 an empty entry, 3 a missing path and 4 a plain file. Ports 5 and up
    // are beyond the list.
    setPorts(
        {device.path(), QString(), folder.filePath(QStringLiteral("missing")), plain.fileName()});

    const struct {
        int port;
        int expected;
    } cases[] = {{2, errors::PortUnlisted},
                 {3, errors::PortAbsent},
                 {4, errors::NotASerialDevice},
                 {5, errors::PortUnlisted},
                 {16, errors::PortUnlisted}};
    for (const auto &[port, expected] : cases) {
        SCOPED_TRACE(port);
        comm.setCommPort(port);
        EXPECT_EQ(errorOf([&] { open(); }), expected);
        EXPECT_FALSE(comm.PortOpen());
    }

    // Numbers outside 1 to 16 are refused, and the port stays at 16, the last number the loop
    // above set.
    for (const int number : {0, 17, -1}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(errorOf([&] { comm.setCommPort(number); }), errors::PortNumberInvalid);
        EXPECT_EQ(comm.CommPort(), 16);
    }
}

enum class Path { File, Fifo, Folder, Missing, Null, KernelLog, ControllingTerminal, Terminal };

struct NotAPort {
    const char *name;
    Path path;
    int expected;
};

class AUserOpens : public MSCommTest, public testing::WithParamInterface<NotAPort> {
protected:
    // Made unreadable, so that only the kind of file can tell the reasons apart.
    QString pathOf(Path path) {
        // Others may only pass through the folder, not list it, so a program running as nobody can
        // reach the path but not read the files made below.
        EXPECT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                             QFile::ExeOwner | QFile::ExeGroup |
                                                             QFile::ExeOther));
        const QString made = folder.filePath(QStringLiteral("port"));
        const QByteArray name = QFile::encodeName(made);
        switch (path) {
        case Path::File:
            EXPECT_TRUE(QFile(made).open(QIODevice::WriteOnly));
            EXPECT_EQ(::chmod(name.constData(), 0), 0);
            return made;
        case Path::Fifo:
            EXPECT_EQ(::mkfifo(name.constData(), 0), 0);
            return made;
        case Path::Folder:
            EXPECT_EQ(::mkdir(name.constData(), 0), 0);
            return made;
        case Path::Missing:
            return made;
        case Path::Null:
            return QStringLiteral("/dev/null");
        case Path::KernelLog:
            return QStringLiteral("/dev/kmsg");
        // The other program is started without a terminal (the second argument to OtherProgram),
        // so /dev/tty has no terminal behind it.
        case Path::ControllingTerminal:
            return QStringLiteral("/dev/tty");
        case Path::Terminal:
            // Unlike the others, this is a real terminal, so the reason given must be a missing
            // right, not the kind of file.
            EXPECT_EQ(::chmod(QFile::encodeName(device.path()).constData(), 0), 0);
            return device.path();
        }
        return {};
    }

    QTemporaryDir folder;
};

// Root reads every file, so the other program runs as nobody then.
TEST_P(AUserOpens, WhatIsNoSerialDeviceAndIsToldSo) {
    const NotAPort &port = GetParam();
    const QString path = pathOf(port.path);
    // The check comes after pathOf, which only names /dev/kmsg and does not create it.
    if (port.path == Path::KernelLog && !QFileInfo::exists(path)) {
        GTEST_SKIP() << "no /dev/kmsg here";
    }
    setPorts({path});
    // Run as nobody when this test runs as root, since root could read every file.
    const OtherProgram other(::geteuid() == 0, port.path == Path::ControllingTerminal);
    EXPECT_EQ(other.openError(), port.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, AUserOpens,
    testing::Values(NotAPort{"UnreadableFile", Path::File, errors::NotASerialDevice},
                    NotAPort{"UnreadableFifo", Path::Fifo, errors::NotASerialDevice},
                    NotAPort{"Folder", Path::Folder, errors::NotASerialDevice},
                    NotAPort{"Missing", Path::Missing, errors::PortAbsent},
                    NotAPort{"NullDevice", Path::Null, errors::NotASerialDevice},
                    NotAPort{"UnwritableDeviceOfNoTerminal", Path::KernelLog,
                             errors::NotASerialDevice},
                    NotAPort{"TtyWithoutControllingTerminal", Path::ControllingTerminal,
                             errors::NotASerialDevice},
                    NotAPort{"UnreadableTerminal", Path::Terminal, errors::PortPermissionDenied}),
    [](const testing::TestParamInfo<NotAPort> &param) { return std::string(param.param.name); });

// The new list puts the added device first, but comm keeps the device it met for port 1 until
// takePortMap makes it read the list again.
TEST_F(MSCommTest, APortNumberKeepsItsDeviceUntilTheNextPortMap) {
    open();
    comm.setPortOpen(false);
    SimulatedDevice added;
    setPorts({added.path(), device.path()});

    open();
    EXPECT_TRUE(device.held());
    EXPECT_FALSE(added.held());
    comm.setPortOpen(false);

    comm.takePortMap();
    open();
    EXPECT_TRUE(added.held());
    EXPECT_FALSE(device.held());
}

TEST_F(MSCommTest, InvalidSettingsAreRefused) {
    // The list covers a wrong number of fields, wrong separators, a leading space, speeds that are
    // not positive whole numbers, parity letters outside the set, and data and stop bits out of
    // range.
    const char *const invalid[] = {"",
                                   "9600",
                                   "9600,n,8",
                                   "9600,n,8,1,1",
                                   "9600;n;8;1",
                                   " 9600,n,8,1",
                                   "fast,n,8,1",
                                   "0,n,8,1",
                                   "-9600,n,8,1",
                                   "9600.5,n,8,1",
                                   "9600,x,8,1",
                                   "9600,,8,1",
                                   "9600,no,8,1",
                                   "9600,n,4,1",
                                   "9600,n,9,1",
                                   "9600,n,8,0",
                                   "9600,n,8,3",
                                   "9600,n,8,1.6"};
    for (const bool portOpen : {false, true}) {
        // Tried with the port closed and then open. A refused setting must leave both Settings and
        // the line's speed unchanged.
        comm.setPortOpen(portOpen);
        for (const char *settings : invalid) {
            SCOPED_TRACE(settings);
            EXPECT_EQ(errorOf([&] { comm.setSettings(QString::fromLatin1(settings)); }),
                      errors::SettingsInvalid);
            EXPECT_EQ(comm.Settings(), "9600,n,8,1");
        }
        EXPECT_EQ(comm.PortOpen(), portOpen);
    }
    EXPECT_EQ(device.line().speed, 9600);
}

void expectLine(const SimulatedDevice::Line &line, int speed, int stopBits) {
    EXPECT_EQ(line.speed, speed);
    EXPECT_EQ(line.stopBits, stopBits);
    // The line is raw and has no flow control.
    EXPECT_TRUE(line.raw);
    EXPECT_FALSE(line.flowControl);
    // A pseudo-terminal keeps the speed and the stop bits but always reports 8 data
    // bits without parity, so the other framings are seen to be taken, not checked.
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_EQ(line.parity, 'n');
}

TEST_F(MSCommTest, TheDeviceSeesTheLineSettings) {
    const struct {
        const char *settings;
        int speed;
        int stopBits;
    } cases[] = {{"115200,n,8,1", 115200, 1}, {"9600,n,8,1", 9600, 1}, {"300,E,7,2", 300, 2},
                 {"19200,o,5,1.5", 19200, 2}, {"2400,m,6,1", 2400, 1}, {"4800,s,8,2", 4800, 2}};
    for (const auto &[settings, speed, stopBits] : cases) {
        SCOPED_TRACE(settings);
        comm.setSettings(QString::fromLatin1(settings));
        open();
        expectLine(device.line(), speed, stopBits);
        comm.setPortOpen(false);
    }

    // Settings changed while the port is open reach the device at once.
    comm.setSettings(QStringLiteral("9600,n,8,1"));
    open();
    comm.setSettings(QStringLiteral("115200,n,8,1"));
    expectLine(device.line(), 115200, 1);
}

TEST_F(MSCommTest, EveryByteValueCrossesUnchangedBothWays) {
    const QByteArray bytes = everyByteValue();
    // Each byte value maps to the Latin-1 character of the same value, so both directions can be
    // compared byte for byte.
    const QString characters = QString::fromLatin1(bytes);
    comm.setSettings(QStringLiteral("115200,n,8,1"));
    open();

    comm.setOutput(characters);
    ASSERT_TRUE(runEventsUntil([&] { return device.received().size() >= bytes.size(); }));
    EXPECT_EQ(device.received(), bytes);

    device.send(bytes);
    QString input;
    ASSERT_TRUE(runEventsUntil([&] {
        input += comm.Input();
        return input.size() >= characters.size();
    }));
    EXPECT_EQ(input, characters);
}

TEST_F(MSCommTest, OutBufferCountReadsZeroOnlyOnceTheBytesHaveLeft) {
    // Well beyond what a pseudo-terminal holds, so that bytes stay in the port's own buffer.
    const QString block = patterned(64 * 1024);
    open();
    // With the device no longer reading, only what the pseudo-terminal holds can leave the port.
    device.setReading(false);

    comm.setOutput(block);
    EXPECT_EQ(comm.OutBufferCount(), block.size());
    // The count first drops as the pseudo-terminal fills. After 50 more passes it is still above
    // zero, because the rest cannot leave yet.
    ASSERT_TRUE(runEventsUntil([&] { return comm.OutBufferCount() < block.size(); }));
    for (int pass = 0; pass < 50; ++pass) {
        platform::doEvents();
    }
    EXPECT_GT(comm.OutBufferCount(), 0);

    device.setReading(true);
    ASSERT_TRUE(runEventsUntil([&] { return comm.OutBufferCount() == 0; }));
    // A count of zero only says the bytes left the port. The device may still be reading them, so
    // this wait runs without events.
    ASSERT_TRUE(waitWithoutEvents([&] { return device.received().size() >= block.size(); }));
    EXPECT_EQ(device.received(), block.toLatin1());
}

TEST_F(MSCommTest, OnCommComesOnlyFromTheEventLoop) {
    int raised = 0;
    int event = 0;
    comm.OnComm = [&] {
        ++raised;
        event = comm.CommEvent();
    };
    open();
    device.send("abc");
    // Three bytes wait at the port before any event has run.
    ASSERT_TRUE(waitWithoutEvents([&] { return device.waitingAtPort() == 3; }));

    // None of these calls may raise OnComm, even though input is waiting.
    comm.setOutput(QStringLiteral("x"));
    comm.OutBufferCount();
    comm.InBufferCount();
    comm.Input();
    comm.setSettings(QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(raised, 0);

    ASSERT_TRUE(runEventsUntil([&] { return raised > 0; }));
    // The single event is a receive. Input hands over all 3 characters and empties the buffer, and
    // no second event follows.
    EXPECT_EQ(event, MSComm::ReceiveEvent);
    EXPECT_EQ(comm.InBufferCount(), 3);
    EXPECT_EQ(comm.Input(), "abc");
    EXPECT_EQ(comm.InBufferCount(), 0);
    EXPECT_EQ(raised, 1);
}

TEST_F(MSCommTest, OnCommIsNotRaisedAgainWhileItRuns) {
    int depth = 0;
    int deepest = 0;
    int raised = 0;
    QString input;
    comm.OnComm = [&] {
        ++raised;
        deepest = std::max(deepest, ++depth);
        input += comm.Input();
        // On the first call the handler makes more input arrive and runs 50 event passes inside
        // itself. deepest staying at 1 shows that OnComm was not entered again. The later call
        // picks up "more".
        if (raised == 1) {
            device.send("more");
            waitWithoutEvents([&] { return device.waitingAtPort() > 0; });
            for (int pass = 0; pass < 50; ++pass) {
                platform::doEvents();
            }
        }
        --depth;
    };
    open();
    device.send("first");

    ASSERT_TRUE(runEventsUntil([&] { return raised >= 2; }));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(input, "firstmore");
}

TEST_F(MSCommTest, OnCommMayCloseThePort) {
    int raised = 0;
    comm.OnComm = [&] {
        ++raised;
        comm.setPortOpen(false);
    };
    open();
    device.send("abc");
    ASSERT_TRUE(runEventsUntil([&] { return raised > 0; }));
    // After the handler has closed the port, new data raises nothing.
    device.send("def");
    for (int pass = 0; pass < 20; ++pass) {
        platform::doEvents();
    }
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(MSCommTest, AReplyInPiecesIsCollectedWhole) {
    QString reply;
    bool countsMatch = true;
    comm.OnComm = [&] {
        // Each Input must return exactly the InBufferCount read just before it. The handler drains
        // the buffer in one call.
        while (comm.InBufferCount() > 0) {
            const int waiting = comm.InBufferCount();
            const QString piece = comm.Input();
            countsMatch = countsMatch && piece.size() == waiting;
            reply += piece;
        }
    };
    // On "GO" the device answers with three pieces, 20 ms apart. Together they make the 11
    // characters of "FLASH CLEAR".
    device.answer("GO", {"FLASH", " ", "CLEAR"}, 20ms);
    open();

    comm.setOutput(QStringLiteral("GO"));
    ASSERT_TRUE(runEventsUntil([&] { return reply.size() >= 11; }));
    EXPECT_EQ(reply, "FLASH CLEAR");
    EXPECT_TRUE(countsMatch);
    EXPECT_EQ(comm.InBufferCount(), 0);
}

// A device that talks while nobody reads: what finds the receive buffer full is lost,
// and the line is read all the same.
TEST_F(MSCommTest, TheInputKeepsTheOldestCharactersUpToItsSizeAndTheLineIsStillRead) {
    int raised = 0;
    comm.OnComm = [&] { ++raised; };
    open();
    // 256 * 1024 bytes, far beyond the receive buffer.
    const QByteArray noise = patterned(256 * 1024).toLatin1();
    device.send(noise);

    int most = 0;
    ASSERT_TRUE(runEventsUntilAllRead(device, [&] { most = std::max(most, comm.InBufferCount()); }))
        << "the device is held up";
    // The count peaked at InBufferSize and stayed there. Input returns the first InBufferSize
    // bytes that were sent, so overflow drops the newest bytes and keeps the oldest.
    EXPECT_EQ(most, comm.InBufferSize());
    EXPECT_EQ(comm.InBufferCount(), comm.InBufferSize());
    EXPECT_GE(raised, 1);
    EXPECT_EQ(comm.Input(), QString::fromLatin1(noise.first(comm.InBufferSize())));
    EXPECT_EQ(comm.InBufferCount(), 0);

    // Room again: a reply that comes now arrives whole, collected as OnComm comes.
    QString reply;
    comm.OnComm = [&] { reply += comm.Input(); };
    device.send("FLASH CLEAR");
    ASSERT_TRUE(runEventsUntil([&] { return reply.size() >= 11; }));
    EXPECT_EQ(reply, "FLASH CLEAR");
}

TEST_F(MSCommTest, ClosingThePortEmptiesTheInput) {
    open();
    device.send("left over");
    // 9 is the length of "left over".
    ASSERT_TRUE(runEventsUntil([&] { return comm.InBufferCount() == 9; }));

    comm.setPortOpen(false);
    EXPECT_EQ(comm.InBufferCount(), 0);
    // The bytes from before the close do not come back on the next open.
    open();
    for (int pass = 0; pass < 20; ++pass) {
        platform::doEvents();
    }
    EXPECT_EQ(comm.InBufferCount(), 0);
    EXPECT_EQ(comm.Input(), "");
}

TEST_F(MSCommTest, AClosedPortTakesNoOutput) {
    // Output and OutBufferCount need an open port. InBufferCount and Input read 0 and empty
    // instead.
    EXPECT_EQ(errorOf([&] { comm.setOutput(QStringLiteral("x")); }), errors::PortNotOpen);
    EXPECT_EQ(errorOf([&] { comm.OutBufferCount(); }), errors::PortNotOpen);
    EXPECT_EQ(comm.InBufferCount(), 0);
    EXPECT_EQ(comm.Input(), "");
}

TEST_F(MSCommTest, OutputFailsAtOnceOnAVanishedDevice) {
    open();
    device.vanish();
    EXPECT_EQ(errorOf([&] { comm.setOutput(QStringLiteral("x")); }), errors::DeviceGone);
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(MSCommTest, AVanishedDeviceEndsThePortWithoutSpinning) {
    open();
    device.vanish();

    int passes = 0;
    // Counts event passes over 100 ms, so the loop can tell a wait that blocks from one that
    // returns at once.
    const auto end = std::chrono::steady_clock::now() + 100ms;
    while (std::chrono::steady_clock::now() < end) {
        platform::doEvents();
        ++passes;
    }
    EXPECT_FALSE(comm.PortOpen());
    // An idle pass waits about a millisecond; a dead descriptor polled again and
    // again makes tens of thousands.
    EXPECT_LT(passes, 2000);

    // The port reads closed, yet output and OutBufferCount report DeviceGone until the program
    // closes the port itself. After that they report PortNotOpen.
    EXPECT_EQ(errorOf([&] { comm.setOutput(QStringLiteral("x")); }), errors::DeviceGone);
    EXPECT_EQ(errorOf([&] { comm.OutBufferCount(); }), errors::DeviceGone);
    EXPECT_EQ(comm.InBufferCount(), 0);
    comm.setPortOpen(false);
    EXPECT_EQ(errorOf([&] { comm.setOutput(QStringLiteral("x")); }), errors::PortNotOpen);
}

TEST_F(MSCommTest, ADrainWaitEndsWithAnErrorWhenTheDeviceVanishesMidTransfer) {
    open();
    // The device reads only the first 4096 bytes and then goes.
    device.vanishAfter(4096);
    comm.setOutput(patterned(64 * 1024));

    int error = 0;
    int left = -1;
    ASSERT_TRUE(runEventsUntil([&] {
        // Polls until OutBufferCount either fails or reaches zero. It must fail with DeviceGone
        // after exactly 4096 bytes have reached the device.
        error = errorOf([&] { left = comm.OutBufferCount(); });
        return error != 0 || left == 0;
    }));
    EXPECT_EQ(error, errors::DeviceGone);
    EXPECT_EQ(device.received().size(), 4096);
    EXPECT_FALSE(comm.PortOpen());
}

TEST(SerialPorts, NaturalOrderComparesNumbersAsNumbers) {
    QStringList names{QStringLiteral("ttyUSB0"), QStringLiteral("ttyS10"), QStringLiteral("ttyS1"),
                      QStringLiteral("ttyACM1"), QStringLiteral("ttyS2"),  QStringLiteral("ttyS0"),
                      QStringLiteral("ttyACM0")};
    // Digit runs compare by value, so ttyS2 comes before ttyS10.
    std::sort(names.begin(), names.end(), platform::naturalLess);
    EXPECT_EQ(names, (QStringList{QStringLiteral("ttyACM0"), QStringLiteral("ttyACM1"),
                                  QStringLiteral("ttyS0"), QStringLiteral("ttyS1"),
                                  QStringLiteral("ttyS2"), QStringLiteral("ttyS10"),
                                  QStringLiteral("ttyUSB0")}));
}

TEST(SerialPorts, PellatinPortsNamesPortsOneToSixteen) {
    // Entry i is /dev/x(i + 1) from the fourth on, because the name is made from the size after
    // appending. The seventeenth entry is dropped, the empty second one is kept, and a shorter
    // list is padded with empty names up to 16.
    QStringList devices{QStringLiteral("/dev/a"), QString(), QStringLiteral("/dev/c")};
    while (devices.size() < 17) {
        devices.append(QStringLiteral("/dev/x%1").arg(devices.size() + 1));
    }
    setPorts(devices);
    const QStringList ports = platform::serialPortDevices();
    ASSERT_EQ(ports.size(), 16);
    EXPECT_EQ(ports[0], "/dev/a");
    EXPECT_EQ(ports[1], "");
    EXPECT_EQ(ports[2], "/dev/c");
    EXPECT_EQ(ports[15], "/dev/x16");

    setPorts({QStringLiteral("/dev/a")});
    EXPECT_EQ(platform::serialPortDevices(),
              QStringList{QStringLiteral("/dev/a")} + QStringList(15, QString()));
}

// A kind of path that a port list entry may name.
enum class Entry {
    None,
    FirstByPath,
    SecondByPath,
    Device,
    Tty,
    OwnTerminal,
    Multiplexer,
    MultiplexerInPts,
    StandardInput,
    StandardError,
    DevStderr,
    Console,
    FirstVirtualConsole,
    LastVirtualConsole
};

struct PortList {
    const char *name;
    std::vector<Entry> entries;
    // The expected outcomes are padded with PortUnlisted up to the last port.
    std::vector<int> outcomes; // of ports 1, 2, 3 ...; the ports after them are unlisted
    Situation situation = Situation::Usual;
};

// Lets gtest print a case by its name.
void PrintTo(const PortList &list, std::ostream *out) {
    *out << list.name;
}

// Each list is tried by another program whose controlling terminal is a pseudo-terminal
// of its own.
class ThePortList : public testing::TestWithParam<PortList> {
protected:
    // Two identical adapters have no serial number to tell them apart: only their
    // place on the bus names each for good.
    QString byPath(const SimulatedDevice &adapter, int usbPort) {
        // A link in the temporary folder whose name carries the adapter's USB port number,
        // pointing at the simulated device.
        const QString link =
            folder.filePath(QStringLiteral("pci-0000:00:14.0-usb-0:%1:1.0-port0").arg(usbPort));
        EXPECT_TRUE(QFile::link(adapter.path(), link));
        return link;
    }

    QString pathOf(Entry entry) {
        switch (entry) {
        case Entry::None:
            return {};
        case Entry::FirstByPath:
            return byPath(first, 1);
        case Entry::SecondByPath:
            return byPath(second, 2);
        case Entry::Device:
            return first.path();
        case Entry::Tty:
            return QStringLiteral("/dev/tty");
        case Entry::OwnTerminal:
            return terminal.path();
        case Entry::Multiplexer:
            return QStringLiteral("/dev/ptmx");
        case Entry::MultiplexerInPts:
            return QStringLiteral("/dev/pts/ptmx");
        case Entry::StandardInput:
            return input.path();
        case Entry::StandardError:
            return error.path();
        case Entry::DevStderr:
            return QStringLiteral("/dev/stderr");
        case Entry::Console:
            return deviceNode("console", 5, 1);
        case Entry::FirstVirtualConsole:
            return deviceNode("tty0", 4, 0);
        case Entry::LastVirtualConsole:
            return deviceNode("tty63", 4, 63);
        }
        return {};
    }

    // The system's own node where it has one, else one made here: what counts is the
    // device number. Empty, with the test to be skipped, when neither is possible.
    QString deviceNode(const char *name, unsigned major, unsigned minor) {
        // A node counts as the system's own only if it is a character device with the same device
        // number. Otherwise one is made with mknod. missingNode records the name when neither
        // works.
        const dev_t number = makedev(major, minor);
        const QString system = QStringLiteral("/dev/") + QLatin1String(name);
        struct stat status {};
        if (::stat(QFile::encodeName(system).constData(), &status) == 0 &&
            S_ISCHR(status.st_mode) && status.st_rdev == number) {
            return system;
        }
        const QString made = folder.filePath(QLatin1String(name));
        if (::mknod(QFile::encodeName(made).constData(), S_IFCHR | 0600, number) == 0) {
            return made;
        }
        missingNode = system;
        return {};
    }

    QTemporaryDir folder;
    SimulatedDevice first;
    SimulatedDevice second;
    SimulatedDevice terminal;
    SimulatedDevice input;
    SimulatedDevice error;
    QString missingNode;
};

TEST_P(ThePortList, NamesEachEntryAndOpensOnlySerialLines) {
    const PortList &list = GetParam();
    QStringList entries;
    for (const Entry entry : list.entries) {
        entries.append(pathOf(entry));
    }
    // pathOf may have found no node to use, so the test is skipped.
    if (!missingNode.isEmpty()) {
        GTEST_SKIP() << "no " << missingNode.toStdString() << " here, and none can be made";
    }
    setPorts(entries);
    // Padded with empty names up to one per port, then compared as joined text so that a mismatch
    // shows each entry.
    entries.resize(platform::LastSerialPort);
    EXPECT_EQ(platform::serialPortDevices().join(QLatin1Char('\n')).toStdString(),
              entries.join(QLatin1Char('\n')).toStdString());

    QString lockFile;
    // The guard removes any lock file left by the killed holder when the test ends, even on an
    // early return.
    const auto removeLockFile = qScopeGuard([&] {
        if (!lockFile.isEmpty()) {
            QFile::remove(lockFile);
        }
    });
    if (list.situation == Situation::DeadOwnersLock) {
        // Root may remove any lock file, so the scan runs as a user who may not.
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to leave a lock file that the scanning user may not remove";
        }
        ASSERT_EQ(::chmod(QFile::encodeName(first.path()).constData(), 0666), 0);
        // The holder runs as root and leaves its lock file when killed. The scan then runs as
        // nobody, who may not remove that file.
        OtherProgram holder(false);
        ASSERT_EQ(holder.openError(), 0);
        lockFile = platform::serialPortLockFile(first.path());
        holder.kill();
        ASSERT_TRUE(QFileInfo::exists(lockFile)) << lockFile.toStdString();
        // A real line's last close ends Qt's exclusive mode with it; the simulated device
        // keeps its line open.
        const int line = ::open(QFile::encodeName(first.path()).constData(), O_RDWR | O_NOCTTY);
        // Clears the exclusive mode the killed holder left on the line, so that only the lock file
        // stands in the scan's way.
        ASSERT_EQ(::ioctl(line, TIOCNXCL), 0);
        ::close(line);
    }

    // Standard error stays a pipe where the scan's notes are read or its reader has gone.
    const Session session =
        list.situation == Situation::Usual
            ? sessionOf(terminal.path(), list.situation, input.path(), error.path())
            : sessionOf(terminal.path(), list.situation);
    std::vector<int> outcomes = list.outcomes;
    outcomes.resize(platform::LastSerialPort, errors::PortUnlisted);
    EXPECT_EQ(session.outcomes, outcomes);
    EXPECT_TRUE(session.endedNormally);
    if (list.situation == Situation::DeadOwnersLock) {
        // The note must name the lock file by its canonical path and must not blame another
        // program.
        EXPECT_TRUE(session.notes.contains(QFileInfo(lockFile).canonicalFilePath()))
            << session.notes.toStdString();
        EXPECT_FALSE(session.notes.contains(QStringLiteral("another program")))
            << session.notes.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ThePortList,
    testing::Values(
        PortList{"ByPathNames", {Entry::FirstByPath, Entry::SecondByPath}, {0, 0}},
        PortList{"EmptyEntriesBesideByPathNames",
                 {Entry::None, Entry::FirstByPath, Entry::None, Entry::SecondByPath, Entry::None},
                 {errors::PortUnlisted, 0, errors::PortUnlisted, 0}},
        // Another pseudo-terminal stays a port.
        PortList{"TheProgramsOwnTerminal",
                 {Entry::Tty, Entry::OwnTerminal, Entry::Device},
                 {errors::NotASerialDevice, errors::NotASerialDevice, 0}},
        PortList{"ThePseudoTerminalMultiplexer",
                 {Entry::Multiplexer, Entry::MultiplexerInPts},
                 {errors::NotASerialDevice, errors::NotASerialDevice}},
        // Started from a launcher, or by setsid, with its output on a terminal.
        PortList{"TerminalsOfTheStandardStreams",
                 {Entry::StandardInput, Entry::StandardError, Entry::DevStderr, Entry::Device},
                 {errors::NotASerialDevice, errors::NotASerialDevice, errors::NotASerialDevice, 0}},
        PortList{"TheConsoleAndTheVirtualConsoles",
                 {Entry::Console, Entry::FirstVirtualConsole, Entry::LastVirtualConsole},
                 {errors::NotASerialDevice, errors::NotASerialDevice, errors::NotASerialDevice}},
        // Qt's lock file of a program killed while it had the port, which the
        // user of this scan may not remove.
        PortList{"ALockFileLeftBehindByAnotherUser",
                 {Entry::Device},
                 {errors::PortLockLeftBehind},
                 Situation::DeadOwnersLock},
        // The reasons go to standard error, whose reader has gone.
        PortList{"NoReaderOnStandardError",
                 {Entry::Tty, Entry::Multiplexer, Entry::Device},
                 {errors::NotASerialDevice, errors::NotASerialDevice, 0},
                 Situation::NoReaderOnStandardError}),
    [](const testing::TestParamInfo<PortList> &param) { return std::string(param.param.name); });

TEST(SerialPorts, WithoutPellatinPortsTheSystemDevicesCountInNaturalOrder) {
    // With PELLATIN_PORTS unset, the list comes from the system's devices. Each listed device up
    // to the first empty entry must exist, and they must be in natural order.
    qunsetenv("PELLATIN_PORTS");
    QStringList names;
    for (const QString &device : platform::serialPortDevices()) {
        if (device.isEmpty()) {
            break;
        }
        EXPECT_TRUE(QFileInfo::exists(device)) << device.toStdString();
        names.append(QFileInfo(device).fileName());
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), platform::naturalLess));
}

} // namespace

int main(int argc, char *argv[]) {
    // The role arguments are checked before QCoreApplication and gtest start, because holdPort and
    // tryPorts may call setsid or change the user first and then make their own application.
    if (argc > 1 && std::strcmp(argv[1], HoldPort) == 0) {
        return holdPort(argc, argv);
    }
    if (argc > 1 && std::strcmp(argv[1], TryPorts) == 0) {
        return tryPorts(argc, argv);
    }
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
