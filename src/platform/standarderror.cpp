#include "platform/standarderror.h"

#include "platform/error.h"

#include <QByteArray>

#include <cstdio>

namespace platform {

void noteOnStandardError(const Error &error) {
    // One write, so that the line is not split by other output.
    const QByteArray line = "pellatin: " + error.description().toLocal8Bit() + '\n';
    const auto size = static_cast<std::size_t>(line.size());
    // A reader that has gone takes nothing (SIGPIPE is ignored from the start): the line is
    // dropped, and the stream stays good for the next one.
    if (std::fwrite(line.constData(), 1, size, stderr) != size) {
        std::clearerr(stderr);
    }
}

} // namespace platform
