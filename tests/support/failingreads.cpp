/*
 * Arms one process-wide read failure for __wrap_read. The constructor records the file's device,
 * inode, offset and error in globals and then sets armed. Every read, which the linker's --wrap
 * routes here, compares its descriptor's fstat identity with them. Reads of any other file go on
 * to __real_read with errno as the caller left it.
 */
#include "support/failingreads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <stdexcept>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

extern "C" ssize_t __real_read(int descriptor, void *buffer, size_t count);
extern "C" ssize_t __wrap_read(int descriptor, void *buffer, size_t count);

namespace {

// Read by every thread that reads (the simulated device reads on one of its own); set
// only while no failure is armed.
std::atomic<bool> armed{false};
dev_t failingDevice = 0;
ino_t failingInode = 0;
off_t failingOffset = 0;
int failingError = 0;

} // namespace

FailingReads::FailingReads(const std::string &path, std::int64_t offset, int error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        throw std::runtime_error("cannot find " + path);
    }
    failingDevice = info.st_dev;
    failingInode = info.st_ino;
    failingOffset = static_cast<off_t>(offset);
    failingError = error;
    // Set last, after the other globals are written, so a reading thread that sees armed true
    // finds them complete.
    armed = true;
}

FailingReads::~FailingReads() {
    armed = false;
}

extern "C" ssize_t __wrap_read(int descriptor, void *buffer, size_t count) {
    struct stat info {};
    // Kept so that a read passed through leaves errno unchanged, even when fstat fails on the
    // descriptor.
    const int savedError = errno;
    if (!armed || ::fstat(descriptor, &info) != 0 || info.st_dev != failingDevice ||
        info.st_ino != failingInode) {
        errno = savedError;
        return __real_read(descriptor, buffer, count);
    }
    const off_t position = ::lseek(descriptor, 0, SEEK_CUR);
    if (position >= failingOffset) {
        errno = failingError;
        return -1;
    }
    // A read that crosses the offset is shortened to end on it. For example, at position 90 with
    // offset 100 and count 64, at most 10 bytes come back, so the next read starts at 100 and
    // fails.
    return __real_read(descriptor, buffer,
                       std::min(count, static_cast<size_t>(failingOffset - position)));
}
