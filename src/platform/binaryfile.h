#pragma once

#include "platform/error.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct stat;

namespace platform {

// A file opened for reading its bytes as they are, read-only and without a lock.
// Reads come from a large block fetched from the system, so a read of one byte costs
// no system call. The file ends at the length it had at the open. A read that fails
// before that end, finds the file shorter than it was, or finds it written to since the
// open (its size or times changed) throws platform::Error (DeviceIO), and so does every
// read after it until the close: a failure is never taken for the end of the file, and
// no byte of a file written over while it is read is handed out as the file's own.
class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(const BinaryFile &) = delete;
    BinaryFile &operator=(const BinaryFile &) = delete;

    // True only for a regular file whose name does not start with "."; a folder, a
    // device, a dangling link or a search that fails counts as missing.
    static bool exists(const std::string &path);

    // Throws platform::Error when the file cannot be opened or is no regular file.
    void open(const std::string &path);

    // Reads up to buffer.size() bytes into buffer and returns how many it got. When
    // fewer are left it sets the end of file, and the positions it could not fill keep
    // what they held: the caller prepares them with blanks. Throws on a failed read.
    std::size_t read(std::span<char> buffer);

    // The bytes fetched but not read yet, fetching more when none are left; empty only
    // when nothing is left. Valid until the next call on the file. Taking bytes from it
    // with consume() is a read that never sets the end of file. Throws on a failed read.
    std::string_view available();
    void consume(std::size_t count);

    // False after the open, also for an empty file; true once a read got fewer bytes
    // than it asked for.
    bool eof() const { return m_eof; }
    // Bytes read since the open, so never more than the length.
    std::int64_t position() const { return m_position; }
    std::int64_t length() const { return m_length; }

    // Closing a file that is not open does nothing. A closed file reads as empty.
    void close();

private:
    // What the system keeps of the file that changes whenever it is written to: its size
    // and its modification and change times, in nanoseconds. Its count of names is kept
    // because renaming another file over it, or removing it, marks its change time too.
    struct Version {
        std::int64_t size = 0;
        std::int64_t modified = 0;
        std::int64_t changed = 0;
        std::uint64_t names = 0;

        bool writtenSince(const Version &earlier) const;
    };

    static Version versionOf(const struct stat &info);
    bool fetch();
    void requireUnchanged();
    [[noreturn]] void fail(const std::string &reason);
    void throwIfFailed() const;

    std::string m_path;
    int m_descriptor = -1;
    std::unique_ptr<char[]> m_block;
    std::size_t m_blockSize = 0;
    std::size_t m_next = 0;
    std::size_t m_end = 0;
    std::int64_t m_fetched = 0;
    std::int64_t m_position = 0;
    std::int64_t m_length = 0;
    Version m_version;
    bool m_eof = false;
    std::optional<Error> m_failure;
};

} // namespace platform
