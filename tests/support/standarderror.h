#pragma once

#include <QStringList>

#include <cstdio>

namespace testsupport {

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
