// The real program started as a user starts it, in a controlled environment.
#include "support/standarderror.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The program to start comes from the PELLATIN_PROGRAM macro. Every test here runs it with an
// environment built by environmentOf.
const QString Program = QStringLiteral(PELLATIN_PROGRAM);
// In milliseconds. It bounds both waitForFinished and the QDeadlineTimer of the display test.
constexpr int Deadline = 30000;

// An X display number with no server behind it.
QString displayWithoutServer() {
    // The search starts at 97 and skips each number whose socket exists in /tmp/.X11-unix. For
    // example, with X97 and X98 present it returns ":99".
    int number = 97;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) {
        ++number;
    }
    return QStringLiteral(":%1").arg(number);
}

// One desktop setting to start under. name becomes the test's name, and each entry of variables
// may hold the {runtime} and {display} placeholders.
struct Desktop {
    const char *name;
    QStringList variables; // NAME=value, beside PATH
};

// googletest finds this by argument lookup and prints only the name when it shows a parameter.
void PrintTo(const Desktop &c, std::ostream *out) {
    *out << c.name;
}

// Starts from an empty environment, so none of the test's own variables, DISPLAY among them, reach
// the program. Each entry is split at its first '=', so "DISPLAY=:97" gives DISPLAY with ":97".
QProcessEnvironment environmentOf(const QStringList &variables) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    for (const QString &variable : variables) {
        const qsizetype equals = variable.indexOf(u'=');
        environment.insert(variable.left(equals), variable.mid(equals + 1));
    }
    return environment;
}

class WithoutADisplay : public testing::TestWithParam<Desktop> {};

TEST_P(WithoutADisplay, TheProgramSaysSoInOneLineAndEndsWithStatusOne) {
    // A fresh empty directory for XDG_RUNTIME_DIR, so no Wayland socket of the given name exists
    // in it.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QStringList variables = GetParam().variables;
    // The placeholders are filled in for each run: the runtime path, and a display number free at
    // that moment.
    variables.replaceInStrings(QStringLiteral("{runtime}"), runtime.path());
    variables.replaceInStrings(QStringLiteral("{display}"), displayWithoutServer());
    QProcess program;
    program.setProcessEnvironment(environmentOf(variables));

    program.start(Program);
    // ASSERT, so a program that hangs fails here instead of leaving the checks below to read a
    // process still running.
    ASSERT_TRUE(program.waitForFinished(Deadline))
        << "the program did not end within " << Deadline << " ms";

    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it crashed";
    EXPECT_EQ(program.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    // One newline, together with the endsWith check below, means exactly one complete line with
    // nothing after it.
    EXPECT_EQ(errors.count(u'\n'), 1) << errors.toStdString();
    EXPECT_TRUE(errors.endsWith(u'\n')) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("no display could be opened")))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("DISPLAY"))) << errors.toStdString();
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

// The lambda names each instance by Desktop::name, so those names must stay valid googletest
// identifiers: letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Desktops, WithoutADisplay,
    testing::Values(Desktop{"NothingSet", {}},
                    Desktop{"NoServerOnTheDisplay", {QStringLiteral("DISPLAY={display}")}},
                    Desktop{"WaylandWithoutXWayland",
                            {QStringLiteral("WAYLAND_DISPLAY=wayland-pellatin-test"),
                             QStringLiteral("XDG_RUNTIME_DIR={runtime}")}}),
    [](const testing::TestParamInfo<Desktop> &test) { return std::string(test.param.name); });

// Started as `pellatin 2>&1 | head -0`: the line has no reader, and the status is still
// the program's own.
TEST(WithoutADisplay, AndNoReaderOnStandardErrorTheProgramStillEndsWithStatusOne) {
    QProcess program;
    program.setProcessEnvironment(environmentOf({}));
    testsupport::withNoReaderOnStandardError(program);

    program.start(Program);
    ASSERT_TRUE(program.waitForFinished(Deadline))
        << "the program did not end within " << Deadline << " ms";

    // Writing to a pipe that has no reader raises SIGPIPE, which by default ends a process by
    // signal. This checks that the program ends normally instead.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it ended by a signal";
    EXPECT_EQ(program.exitCode(), 1);
}

// What Qt has to say while it starts still reaches the user when a display opens.
TEST(WithADisplay, QtsOwnWarningsAtTheStartStillShow) {
    QProcess program;
    // The offscreen platform opens without any server. A style override of "none" names no style,
    // so Qt prints the warning below while it starts.
    program.setProcessEnvironment(environmentOf(
        {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("QT_STYLE_OVERRIDE=none")}));
    const QString warning = QStringLiteral("invalid style override 'none'");

    // Makes waitForReadyRead wait on standard error, where the warning is written.
    program.setReadChannel(QProcess::StandardError);
    program.start(Program);
    QString errors;
    const QDeadlineTimer deadline(Deadline);
    // Stops once the warning has arrived, the program has ended, or the deadline has passed. Each
    // pass appends what has arrived, so a warning split over two reads still matches once it is
    // whole.
    while (!errors.contains(warning) && program.state() != QProcess::NotRunning &&
           !deadline.hasExpired()) {
        program.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        errors += QString::fromLocal8Bit(program.readAllStandardError());
    }
    // Taken before kill, since afterwards the state is NotRunning in every case. Still running
    // here means the program stayed up on the display.
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(Deadline);

    EXPECT_TRUE(errors.contains(warning))
        << "within " << Deadline << " ms: " << errors.toStdString();
    EXPECT_TRUE(running) << "the program ended on a display";
    EXPECT_FALSE(errors.contains(QStringLiteral("no display")));
}

} // namespace
