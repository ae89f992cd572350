// The program ended in the middle of a programming run: by a signal that ends a session,
// or by its display going away. The test binary runs itself again as the program, through
// the program's own start-up, and programs the simulated device until the end comes.
#include "controls/startup.h"
#include "forms/program.h"
#include "forms/selcom.h"
#include "forms/seldev.h"
#include "forms/selfile.h"
#include "platform/filesystemnames.h"
#include "platform/mscomm.h"
#include "platform/serialports.h"
#include "support/errorof.h"
#include "support/mouse.h"
#include "support/simulateddevice.h"
#include "support/temploadfile.h"
#include "support/waits.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace std::chrono_literals;
using testsupport::click;
using testsupport::waitWithoutEvents;

namespace {

constexpr char ProgramUntilEnded[] = "--program-until-ended";
constexpr char IgnoringHangUp[] = "--ignoring-hang-up";
// The child's status when its run ended before the end came.
constexpr int RunEnded = 3;

// Long enough at the device's pace that every end comes well inside the transfer.
std::string codeBytes() {
    std::string code(256 * 1024, '\0');
    for (std::size_t i = 0; i < code.size(); ++i) {
        code[i] = static_cast<char>('A' + i % 26);
    }
    return code;
}

const std::string Code = codeBytes();
const std::string LoadFile = "<REVISION>\r\nRev 1.0\r\n<REVISION END>\r\n<DEVICE SETUP>\r\n"
                             "Speed 4\r\n<END DEVICE SETUP>\r\n<CODE>\r\n" +
                             Code;
constexpr int DeviceReadRate = 32 * 1024;
constexpr qsizetype EndAfter = 8 * 1024;

// The child: the program's start-up, then the QOR 4710, the load file, port 1 and PROGRAM
// as a user clicks them, from the event loop as the program runs its handlers.
int programUntilEnded(int argc, char *argv[]) {
    if (argc > 4 && std::strcmp(argv[4], IgnoringHangUp) == 0) {
        std::signal(SIGHUP, SIG_IGN);
    }
    const QString folder = platform::nameFromBytes(argv[2]);
    const QString fileName = platform::nameFromBytes(argv[3]);
    return controls::run(argc, argv, [folder, fileName] {
        forms::SelDev::instance().Show();
        QTimer::singleShot(0, [folder, fileName] {
            click(&forms::SelDev::instance().QOR4710(0));
            forms::SelFile &selFile = forms::SelFile::instance();
            selFile.FileList.setPath(folder);
            selFile.FileList.setListIndex(0);
            if (selFile.FileList.FileName() != fileName) {
                QCoreApplication::exit(1);
                return;
            }
            click(&selFile.NextButton(0));
            forms::SelCom::instance().ComPort.setListIndex(0);
            click(&forms::SelCom::instance().NextButton(0));
            click(&forms::Program::instance().ProgButton(0));
            QCoreApplication::exit(RunEnded);
        });
    });
}

std::string bySignal(int signal) {
    return std::string("ended by signal ") + strsignal(signal);
}

std::string withStatus(int status) {
    return "ended with status " + std::to_string(status);
}

std::string statusText(int waitStatus) {
    return WIFSIGNALED(waitStatus) ? bySignal(WTERMSIG(waitStatus))
                                   : withStatus(WEXITSTATUS(waitStatus));
}

// What the device has received once the line holds nothing more for it.
QByteArray receivedOnceTheLineIsEmpty(const SimulatedDevice &device) {
    QByteArray received = device.received();
    for (auto quietSince = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - quietSince < 300ms; std::this_thread::sleep_for(10ms)) {
        if (device.received().size() != received.size()) {
            received = device.received();
            quietSince = std::chrono::steady_clock::now();
        }
    }
    return received;
}

// This process's environment with the variables given as NAME=value in place of its own.
std::vector<std::string> environmentWith(const std::vector<std::string> &variables) {
    std::vector<std::string> environment = variables;
    for (char **variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(variables.begin(), variables.end(),
                         [&](const std::string &given) { return given.starts_with(name); })) {
            environment.push_back(entry);
        }
    }
    return environment;
}

std::vector<char *> pointersTo(std::vector<std::string> &texts) {
    std::vector<char *> pointers;
    for (std::string &text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The program with a programming run in progress, port 1 the device.
class RunningProgram {
public:
    RunningProgram(const TempLoadFile &file, bool ignoringHangUp,
                   const std::vector<std::string> &variables = {}) {
        std::vector<std::string> arguments{QCoreApplication::applicationFilePath().toStdString(),
                                           ProgramUntilEnded, file.folder(), file.fileName()};
        if (ignoringHangUp) {
            arguments.push_back(IgnoringHangUp);
        }
        std::vector<std::string> environment = environmentWith(variables);
        const std::vector<char *> argv = pointersTo(arguments);
        const std::vector<char *> envp = pointersTo(environment);
        if (::posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
            m_pid = -1;
        }
    }
    ~RunningProgram() {
        if (!m_status && m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    bool started() const { return m_pid > 0; }
    void signal(int number) const { ::kill(m_pid, number); }

    // Its wait status once it has ended within the time; none while it runs.
    std::optional<int> endedWithin(std::chrono::milliseconds time) {
        const auto deadline = std::chrono::steady_clock::now() + time;
        int status = 0;
        while (!m_status) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_status = status;
            } else if (std::chrono::steady_clock::now() > deadline) {
                break;
            } else {
                std::this_thread::sleep_for(1ms);
            }
        }
        return m_status;
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

class AnEndMidRun : public testing::Test {
protected:
    AnEndMidRun() {
        device.setReadRate(DeviceReadRate);
        setPorts({device.path()});
    }

    // The run under way: more code bytes than given have come, and Qt's lock file of the
    // port is where we look for it.
    void awaitTransfer(RunningProgram &program, qsizetype bytes) {
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(waitWithoutEvents([&] {
            return device.received().size() >= bytes || program.endedWithin(0ms);
        })) << "no code arrived";
        const std::optional<int> early = program.endedWithin(0ms);
        ASSERT_FALSE(early) << "the program " << statusText(*early) << " mid-run";
        ASSERT_TRUE(QFileInfo::exists(lockFile)) << lockFile.toStdString();
    }

    // It ended as expected within a second, and left the port as it found it.
    void expectEnded(RunningProgram &program, const std::string &expected) {
        const std::optional<int> status = program.endedWithin(1s);
        ASSERT_TRUE(status) << "still running a second after the end came";
        EXPECT_EQ(statusText(*status), expected);
        EXPECT_FALSE(QFileInfo::exists(lockFile)) << lockFile.toStdString();

        const QByteArray received = receivedOnceTheLineIsEmpty(device);
        EXPECT_LT(received.size(), Code.size()) << "the run went on to the end";
        EXPECT_EQ(received, QByteArray::fromStdString(Code.substr(0, received.size())));

        platform::MSComm comm;
        EXPECT_EQ(testsupport::errorOf([&] { comm.setPortOpen(true); }), 0);
    }

    SimulatedDevice device;
    const TempLoadFile file{LoadFile};
    const QString lockFile = platform::serialPortLockFile(device.path());
};

struct EndSignal {
    const char *name;
    int number;
};

void PrintTo(const EndSignal &signal, std::ostream *out) {
    *out << signal.name;
}

class EachEndSignal : public AnEndMidRun, public testing::WithParamInterface<EndSignal> {};

TEST_P(EachEndSignal, ClosesThePortAndEndsTheProgramByThatSignal) {
    RunningProgram program(file, false);
    awaitTransfer(program, EndAfter);
    if (HasFatalFailure()) {
        return;
    }
    program.signal(GetParam().number);
    expectEnded(program, bySignal(GetParam().number));
}

INSTANTIATE_TEST_SUITE_P(Signals, EachEndSignal,
                         testing::Values(EndSignal{"Logout", SIGTERM},
                                         EndSignal{"TerminalClosed", SIGHUP},
                                         EndSignal{"ControlC", SIGINT}),
                         [](const testing::TestParamInfo<EndSignal> &test) {
                             return std::string(test.param.name);
                         });

// Started with nohup, the run outlives the terminal.
TEST_F(AnEndMidRun, ASignalIgnoredFromTheStartStaysIgnored) {
    RunningProgram program(file, true);
    awaitTransfer(program, EndAfter);
    if (HasFatalFailure()) {
        return;
    }
    program.signal(SIGHUP);
    const qsizetype atHangUp = device.received().size();
    ASSERT_TRUE(waitWithoutEvents([&] {
        return device.received().size() >= atHangUp + EndAfter || program.endedWithin(0ms);
    }));
    const std::optional<int> status = program.endedWithin(0ms);
    ASSERT_FALSE(status) << "the program " << statusText(*status) << " after SIGHUP";

    program.signal(SIGTERM);
    expectEnded(program, bySignal(SIGTERM));
}

// Qt's X11 plugin ends the program with exit(1) when the X server goes away, as it does at
// the end of many a session.
TEST_F(AnEndMidRun, TheDisplayGoneClosesThePortOnTheWayOut) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        GTEST_SKIP() << "no Xvfb here";
    }
    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    while (!server.canReadLine() && server.waitForReadyRead(10000)) {
    }
    bool started = false;
    const int display = server.readLine().trimmed().toInt(&started);
    ASSERT_TRUE(started) << "Xvfb did not start";

    RunningProgram program(file, false,
                           {"QT_QPA_PLATFORM=xcb", "DISPLAY=:" + std::to_string(display)});
    awaitTransfer(program, EndAfter);
    if (HasFatalFailure()) {
        return;
    }
    server.kill();
    server.waitForFinished();
    expectEnded(program, withStatus(1));
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc > 3 && std::strcmp(argv[1], ProgramUntilEnded) == 0) {
        return programUntilEnded(argc, argv);
    }
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
