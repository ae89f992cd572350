/*
 * Redirects descriptor 2 into a temporary file while keeping a duplicate of the real one, and a Qt
 * message handler writes formatted messages to that duplicate. realStandardError doubles as the
 * flag that allows one capture at a time, and lines rereads the whole file.
 */
#include "support/standarderror.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QProcess>
#include <QString>
#include <QtGlobal>

#include <stdexcept>

#include <unistd.h>

namespace testsupport {

namespace {

int realStandardError = -1;
QtMessageHandler previousHandler = nullptr;

void toRealStandardError(QtMsgType type, const QMessageLogContext &context,
                         const QString &message) {
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    [[maybe_unused]] const ssize_t written =
        ::write(realStandardError, line.constData(), static_cast<std::size_t>(line.size()));
}

} // namespace

void withNoReaderOnStandardError(QProcess &process) {
    process.setChildProcessModifier([] {
        // Runs in the child before exec: the read end is closed, so writes to standard error meet
        // a pipe with no reader.
        int ends[2];
        if (::pipe(ends) == 0) {
            ::close(ends[0]);
            ::dup2(ends[1], STDERR_FILENO);
            ::close(ends[1]);
        }
    });
}

StandardErrorCapture::StandardErrorCapture()
    : m_file(std::tmpfile()) {
    if (realStandardError >= 0) {
        throw std::logic_error("standard error is captured already");
    }
    // Flushed first so stdio output buffered earlier goes to the real standard error.
    std::fflush(stderr);
    realStandardError = ::dup(STDERR_FILENO);
    if (m_file == nullptr || realStandardError < 0 || ::dup2(::fileno(m_file), STDERR_FILENO) < 0) {
        throw std::runtime_error("cannot capture standard error");
    }
    previousHandler = qInstallMessageHandler(toRealStandardError);
}

StandardErrorCapture::~StandardErrorCapture() {
    qInstallMessageHandler(previousHandler);
    std::fflush(stderr);
    ::dup2(realStandardError, STDERR_FILENO);
    ::close(realStandardError);
    realStandardError = -1;
    std::fclose(m_file);
}

QStringList StandardErrorCapture::lines() const {
    std::fflush(stderr);
    QByteArray text;
    char buffer[4096];
    off_t offset = 0;
    // pread from offset 0 reads everything, whatever the descriptor's shared position, which
    // writes keep at the end.
    for (ssize_t got; (got = ::pread(::fileno(m_file), buffer, sizeof buffer, offset)) > 0;
         offset += got) {
        text.append(buffer, got);
    }
    QStringList lines = QString::fromLocal8Bit(text).split(QLatin1Char('\n'));
    // A trailing line end leaves an empty last piece: a LF b LF splits into a, b and an empty
    // string; an empty file gives an empty list.
    if (lines.constLast().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

} // namespace testsupport
