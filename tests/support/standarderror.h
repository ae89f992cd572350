#pragma once

#include <QStringList>

#include <cstdio>

class QProcess;

namespace testsupport {

// The process, once started, finds its standard error a pipe whose reader has gone, as
// `program 2>&1 | head -0` leaves it.
void withNoReaderOnStandardError(QProcess &process);

// Takes what the program writes to standard error while it lives. Qt's own messages
// (the offscreen platform says what it cannot do) still go to the real standard error.
// One at a time.
class StandardErrorCapture {
public:
    StandardErrorCapture();
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    // The lines written so far, without their line ends.
    QStringList lines() const;

private:
    std::FILE *m_file;
};

} // namespace testsupport
