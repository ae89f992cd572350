#include "platform/binaryfile.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Large enough that the system calls do not count; a smaller file gets a block of its length.
constexpr std::size_t BlockSize = 128 * 1024;

Error fileError(const std::string &path, int number, const std::string &reason) {
    return Error(number, QString::fromStdString(path + ": " + reason));
}

Error openError(const std::string &path, int systemError) {
    int number = errors::PathFileAccess;
    if (systemError == ENOENT || systemError == ENOTDIR) {
        number = errors::FileNotFound;
    } else if (systemError == EACCES || systemError == EPERM) {
        number = errors::PermissionDenied;
    }
    return fileError(path, number, std::strerror(systemError));
}

std::int64_t nanoseconds(const timespec &time) {
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

} // namespace

BinaryFile::Version BinaryFile::versionOf(const struct stat &info) {
    return {info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim), info.st_nlink};
}

bool BinaryFile::Version::writtenSince(const Version &earlier) const {
    return size != earlier.size || modified != earlier.modified ||
           (changed != earlier.changed && names == earlier.names);
}

BinaryFile::~BinaryFile() {
    close();
}

bool BinaryFile::exists(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string::npos
                                      ? std::string_view(path)
                                      : std::string_view(path).substr(slash + 1);
    if (name.empty() || name.front() == '.') {
        return false;
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void BinaryFile::open(const std::string &path) {
    close();
    // Non-blocking only so that opening a pipe by mistake cannot hang; it is refused below.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        throw openError(path, errno);
    }
    const auto fail = [&](const Error &error) {
        ::close(descriptor);
        throw error;
    };
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        fail(openError(path, errno));
    }
    if (!S_ISREG(info.st_mode)) {
        fail(fileError(path, errors::PathFileAccess, "not a regular file"));
    }
    // The reads block: a network or FUSE file system that honours O_NONBLOCK would
    // otherwise end the data wherever it had none ready.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        fail(openError(path, errno));
    }
    m_path = path;
    m_descriptor = descriptor;
    m_length = info.st_size;
    m_version = versionOf(info);
    m_blockSize = static_cast<std::size_t>(std::clamp<std::int64_t>(m_length, 1, BlockSize));
    m_block = std::make_unique_for_overwrite<char[]>(m_blockSize);
}

std::size_t BinaryFile::read(std::span<char> buffer) {
    throwIfFailed();
    std::size_t done = 0;
    while (done < buffer.size()) {
        if (m_next == m_end && !fetch()) {
            m_eof = true;
            break;
        }
        const std::size_t count = std::min(buffer.size() - done, m_end - m_next);
        std::memcpy(buffer.data() + done, m_block.get() + m_next, count);
        m_next += count;
        done += count;
    }
    m_position += static_cast<std::int64_t>(done);
    return done;
}

std::string_view BinaryFile::available() {
    throwIfFailed();
    if (m_next == m_end) {
        fetch();
    }
    return {m_block.get() + m_next, m_end - m_next};
}

void BinaryFile::consume(std::size_t count) {
    count = std::min(count, m_end - m_next);
    m_next += count;
    m_position += static_cast<std::int64_t>(count);
}

void BinaryFile::close() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
    m_path.clear();
    m_descriptor = -1;
    m_block.reset();
    m_blockSize = 0;
    m_next = 0;
    m_end = 0;
    m_fetched = 0;
    m_position = 0;
    m_length = 0;
    m_version = {};
    m_eof = false;
    m_failure.reset();
}

// False only at the length the file had at the open. An interrupted read is no failure
// and is made again.
bool BinaryFile::fetch() {
    m_next = 0;
    m_end = 0;
    const std::int64_t left = m_length - m_fetched;
    if (left <= 0) {
        return false;
    }
    const std::size_t wanted = std::min<std::int64_t>(left, m_blockSize);
    for (;;) {
        const ssize_t got = ::read(m_descriptor, m_block.get(), wanted);
        if (got > 0) {
            requireUnchanged();
            m_end = static_cast<std::size_t>(got);
            m_fetched += got;
            return true;
        }
        const int systemError = errno;
        if (got < 0 && systemError == EINTR) {
            continue;
        }
        fail(got < 0 ? std::strerror(systemError) : "shorter than at the open");
    }
}

// Asked after the read, so that bytes written into the file while it was read count as a
// change: the write marks the file before its bytes can be read. Replacing or removing the
// file by name leaves the open file as it was.
void BinaryFile::requireUnchanged() {
    struct stat info {};
    if (::fstat(m_descriptor, &info) != 0) {
        fail(std::strerror(errno));
    }
    if (versionOf(info).writtenSince(m_version)) {
        fail("changed since it was opened");
    }
}

void BinaryFile::fail(const std::string &reason) {
    m_failure = fileError(m_path, errors::DeviceIO, reason);
    throw *m_failure;
}

void BinaryFile::throwIfFailed() const {
    if (m_failure) {
        throw *m_failure;
    }
}

} // namespace platform
