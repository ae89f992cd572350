#include "platform/standarderror.h"

#include "platform/error.h"

#include <QByteArray>

#include <cstdio>

namespace platform {

void noteOnStandardError(const Error &error) {
    // One write, so that the line is not split by other output.
    const QByteArray line = "pellatin: " + error.description().toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
}

} // namespace platform
