#pragma once

#include <cstdint>
#include <string>

// Makes the system's reads of one file fail, as a medium pulled out or going bad would:
// while the object lives, every read of the file at path from `offset` on fails with
// `error`; a read that starts before the offset gets the bytes up to it. Other files, and
// the file under another name (a hard link), are found by device and inode. Only for a
// test linked with -Wl,--wrap=read, which sends every read of the program through here.
class FailingReads {
public:
    FailingReads(const std::string &path, std::int64_t offset, int error);
    ~FailingReads();
    FailingReads(const FailingReads &) = delete;
    FailingReads &operator=(const FailingReads &) = delete;
};
