#include "controls/startup.h"

#include "platform/endsignals.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace controls {

namespace {

// The pages place themselves, which Wayland does not allow, so a Wayland session
// runs them through XWayland unless the user chose a platform.
void chooseWindowSystem() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    }
}

// A message of Qt's, held while the application object is made. Qt's context
// strings are literals, so the pointers stay good.
struct HeldMessage {
    QtMsgType type;
    const char *file;
    int line;
    const char *function;
    const char *category;
    QString text;
};

std::vector<HeldMessage> s_held;

const char NoDisplay[] = "pellatin: no display could be opened; set DISPLAY to a running X "
                         "server (or QT_QPA_PLATFORM to a working Qt platform)\n";

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type == QtFatalMsg) {
        // No platform could start, and Qt would abort with its own account of why:
        // our line stands for all of it. Nothing made so far is worth a destructor.
        std::fputs(NoDisplay, stderr);
        std::_Exit(1);
    }
    s_held.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

int run(int &argc, char **argv, const std::function<void()> &showStartUpForm) {
    platform::ignoreBrokenPipes();
    chooseWindowSystem();
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage &held : s_held) {
        qt_message_output(held.type,
                          QMessageLogContext(held.file, held.line, held.function, held.category),
                          held.text);
    }
    s_held.clear();
    platform::watchEndSignals();
    QApplication::setApplicationName(QStringLiteral("Pellatin"));
    showStartUpForm();
    return QApplication::exec();
}

} // namespace controls
