/*
 * Tests platform::BinaryFile against real files in a temporary folder. They check which paths
 * count as existing files, which fail to open and with what error number, how reads fill a buffer
 * and report the end, and how a failure during reading sticks. The read tests walk files of seeded
 * pseudo-random bytes in fixed-size reads and compare what came back with a prefix of the
 * original, so a lost, repeated or spliced block shows. A failed file stays failed until it is
 * closed, and a fresh open after that reads the whole current file.
 */
#include "platform/binaryfile.h"
#include "platform/error.h"
#include "support/errorof.h"
#include "support/failingreads.h"
#include "support/temploadfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::BinaryFile;

namespace {

// Seeded with a fixed value, so every call with the same count gives the same bytes; each byte
// comes from the state's bits from 23 up, after a linear congruential step.
std::string pseudoRandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    unsigned state = 12345;
    for (char &c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 23);
    }
    return bytes;
}

// The status flags of this process's descriptor, as the system reports them.
int descriptorFlags(int descriptor) {
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(descriptor));
    std::string field;
    std::string value;
    while (info >> field >> value) {
        if (field == "flags:") {
            // The field is written in octal, hence base 8.
            return std::stoi(value, nullptr, 8);
        }
    }
    ADD_FAILURE() << "no flags for descriptor " << descriptor;
    // -1 has every bit set, so a caller testing a flag fails as well.
    return -1;
}

} // namespace

TEST(BinaryFile, OnlyRegularVisibleFilesExist) {
    const TempLoadFile file("data");
    const TempLoadFile hidden("data", ".QOR4TEST.HEX");
    const std::string folder = file.folder();
    // A link to the file and a link to a missing name, beside a folder and a named pipe with the
    // same suffix, make up the cases that are not regular files.
    ASSERT_EQ(::symlink(file.path().c_str(), (folder + "/LINK.HEX").c_str()), 0);
    ASSERT_EQ(::symlink((folder + "/GONE.HEX").c_str(), (folder + "/DANGLING.HEX").c_str()), 0);
    ASSERT_EQ(::mkdir((folder + "/FOLDER.HEX").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((folder + "/PIPE.HEX").c_str(), 0644), 0);

    // Extra slashes still name the file, and a link to it counts. A hidden name, a dangling link,
    // a folder, a pipe, a device, a path through a file and the empty string do not.
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {file.path(), true},
        {"/" + folder + "/" + file.fileName(), true},
        {folder + "//" + file.fileName(), true},
        {folder + "/LINK.HEX", true},
        {folder + "/GONE.HEX", false},
        {hidden.path(), false},
        {folder + "/FOLDER.HEX", false},
        {folder + "/DANGLING.HEX", false},
        {folder + "/PIPE.HEX", false},
        {"/dev/null", false},
        {file.path() + "/INSIDE.HEX", false},
        {"", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BinaryFile::exists(c.path), c.exists) << c.path;
    }
}

TEST(BinaryFile, OpenReportsWhatCannotBeRead) {
    const TempLoadFile file("data");
    const std::string folder = file.folder();
    ASSERT_EQ(::mkfifo((folder + "/PIPE.HEX").c_str(), 0644), 0);

    const struct {
        std::string path;
        int number;
    } cases[] = {
        {folder + "/GONE.HEX", platform::errors::FileNotFound},
        {folder, platform::errors::PathFileAccess},
        {folder + "/PIPE.HEX", platform::errors::PathFileAccess},
        {"/dev/null", platform::errors::PathFileAccess},
    };
    for (const auto &c : cases) {
        // Comparing the descriptor count before and after shows that a failed open leaves nothing
        // open on the path.
        const std::size_t descriptorsBefore = openDescriptors(c.path).size();
        BinaryFile opened;
        try {
            opened.open(c.path);
            ADD_FAILURE() << c.path << " opened";
        } catch (const platform::Error &error) {
            EXPECT_EQ(error.number(), c.number) << c.path;
        }
        EXPECT_EQ(openDescriptors(c.path).size(), descriptorsBefore) << c.path;
        // Closing a file whose open failed is allowed and leaves its position at 0.
        opened.close();
        EXPECT_EQ(opened.position(), 0) << c.path;
    }
}

TEST(BinaryFile, UnreadableFileDoesNotOpen) {
    // Mode 0 below would not stop root, so the test would have nothing to check.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root, which reads a file whatever its mode";
    }
    const TempLoadFile file("data");
    ASSERT_EQ(::chmod(file.path().c_str(), 0), 0);
    BinaryFile opened;
    try {
        opened.open(file.path());
        ADD_FAILURE() << "opened";
    } catch (const platform::Error &error) {
        EXPECT_EQ(error.number(), platform::errors::PermissionDenied);
    }
}

TEST(BinaryFile, ReadOnlyFileOpens) {
    const TempLoadFile file("data");
    // Read permission alone is enough for open.
    ASSERT_EQ(::chmod(file.path().c_str(), 0444), 0);
    BinaryFile opened;
    opened.open(file.path());
    std::string buffer(4, ' ');
    EXPECT_EQ(opened.read(buffer), 4u);
    EXPECT_EQ(buffer, "data");
}

// Opened without blocking so that a pipe cannot hang the open, but a file system that
// honours that for reads would end the data wherever it had none ready.
TEST(BinaryFile, ReadsBlockOnceOpened) {
    const TempLoadFile file("data");
    BinaryFile opened;
    opened.open(file.path());
    const std::vector<int> descriptors = openDescriptors(file.path());
    // Exactly one descriptor is open on the file while it is open, and none after close.
    ASSERT_EQ(descriptors.size(), 1u);
    EXPECT_EQ(descriptorFlags(descriptors.front()) & O_NONBLOCK, 0);

    opened.close();
    EXPECT_TRUE(openDescriptors(file.path()).empty());
}

TEST(BinaryFile, EmptyFileEndsAtTheFirstRead) {
    const TempLoadFile file("");
    BinaryFile opened;
    opened.open(file.path());
    // Even with length 0, the end shows only once a read has returned nothing; that read leaves
    // the buffer as it was.
    EXPECT_FALSE(opened.eof());
    EXPECT_EQ(opened.length(), 0);

    std::string buffer(1, ' ');
    EXPECT_EQ(opened.read(buffer), 0u);
    EXPECT_EQ(buffer, " ");
    EXPECT_TRUE(opened.eof());
    EXPECT_EQ(opened.position(), 0);
}

TEST(BinaryFile, ShortReadKeepsTheBlanksAndEndsTheFile) {
    const TempLoadFile file("ABCDE");
    BinaryFile opened;
    opened.open(file.path());
    std::string buffer(5, ' ');
    EXPECT_EQ(opened.read(buffer), 5u);
    EXPECT_EQ(buffer, "ABCDE");
    EXPECT_FALSE(opened.eof()) << "the end shows only at the next read";

    // A second open without a close starts again from position 0.
    opened.open(file.path());
    EXPECT_FALSE(opened.eof());
    EXPECT_EQ(opened.position(), 0);
    buffer.assign(8, ' ');
    EXPECT_EQ(opened.read(buffer), 5u);
    // The three places past the file's end keep the blanks the buffer held.
    EXPECT_EQ(buffer, "ABCDE   ");
    EXPECT_TRUE(opened.eof());
    EXPECT_EQ(opened.position(), 5);
    EXPECT_EQ(opened.length(), 5);

    buffer.assign(2, ' ');
    EXPECT_EQ(opened.read(buffer), 0u);
    EXPECT_EQ(buffer, "  ");
    EXPECT_TRUE(opened.eof());
    EXPECT_EQ(opened.position(), 5);
}

TEST(BinaryFile, OneByteReadsGetEveryByteInOrder) {
    // 300000 bytes, so that one-byte reads cross the blocks the reader fetches from the system.
    const std::string bytes = pseudoRandomBytes(300000);
    const TempLoadFile file(bytes);
    BinaryFile opened;
    opened.open(file.path());
    std::string read;
    std::string buffer(1, ' ');
    // Bounded: a reader that never reports the end must fail here, not spin.
    while (read.size() <= bytes.size() && opened.read(buffer) == 1) {
        read += buffer;
    }
    EXPECT_EQ(read, bytes);
    EXPECT_TRUE(opened.eof());
    EXPECT_EQ(opened.position(), static_cast<std::int64_t>(bytes.size()));
}

// A read of the file must never take a failure for its end: the caller would use what it
// read as the whole file.
TEST(BinaryFile, AFileCutShortWhileOpenFailsWhereItsBytesRunOutUntilClosed) {
    // One mebibyte, cut to 100 bytes after the first read, so the bytes still to come run out well
    // before the recorded length.
    const std::string bytes = pseudoRandomBytes(1 << 20);
    const TempLoadFile file(bytes);
    BinaryFile opened;
    opened.open(file.path());
    std::string buffer(10, ' ');
    opened.read(buffer);
    ASSERT_EQ(::truncate(file.path().c_str(), 100), 0);

    // What was fetched before the cut is still read out.
    std::string read = buffer;
    int failure = 0;
    buffer.assign(4096, ' ');
    // Bounded like the one-byte test: a reader that never fails stops once it has read more than
    // the whole file.
    while (failure == 0 && read.size() <= bytes.size()) {
        failure = testsupport::errorOf([&] {
            opened.read(buffer);
            read += buffer;
        });
    }
    EXPECT_EQ(failure, platform::errors::DeviceIO);
    EXPECT_LT(read.size(), bytes.size());
    EXPECT_EQ(read, bytes.substr(0, read.size()));
    EXPECT_FALSE(opened.eof());
    EXPECT_EQ(opened.position(), static_cast<std::int64_t>(read.size()));
    // The length stays the one the file had when opened, not its length after the cut.
    EXPECT_EQ(opened.length(), static_cast<std::int64_t>(bytes.size()));

    buffer.assign(1, ' ');
    // The failure sticks: further reads and available() fail the same way, and eof stays false.
    EXPECT_EQ(testsupport::errorOf([&] { opened.read(buffer); }), platform::errors::DeviceIO);
    EXPECT_EQ(testsupport::errorOf([&] { opened.available(); }), platform::errors::DeviceIO);
    EXPECT_FALSE(opened.eof());

    opened.close();
    // Reopened, the cut file reads as its 100 bytes, with the buffer's last blank kept and the end
    // seen.
    opened.open(file.path());
    buffer.assign(101, ' ');
    EXPECT_EQ(opened.read(buffer), 100u);
    EXPECT_EQ(buffer, bytes.substr(0, 100) + " ");
    EXPECT_TRUE(opened.eof());
}

TEST(BinaryFile, AReadErrorFailsTheReadThatMeetsItAndEveryReadAfterUntilClosed) {
    const std::string bytes = pseudoRandomBytes(300000);
    const TempLoadFile file(bytes);
    const struct {
        std::int64_t offset;
        int error;
    } cases[] = {
        {0, EIO},
        {5000, EIO},
        {5500, ENXIO},
        // Past the first block fetched from the system.
        {200000, EIO},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("failing from " + std::to_string(c.offset));
        BinaryFile opened;
        {
            // Reads made while failing is in scope meet the error from c.offset on; the Error's
            // description carries the system's text for that error.
            const FailingReads failing(file.path(), c.offset, c.error);
            opened.open(file.path());
            std::string buffer(1000, ' ');
            std::string read;
            std::optional<platform::Error> failure;
            while (!failure && read.size() < bytes.size()) {
                try {
                    opened.read(buffer);
                    read += buffer;
                } catch (const platform::Error &error) {
                    failure = error;
                }
            }
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->number(), platform::errors::DeviceIO);
            EXPECT_TRUE(
                failure->description().contains(QString::fromLocal8Bit(std::strerror(c.error))))
                << failure->description().toStdString();
            // Only whole 1000-byte reads count: offset 5500 leaves 5000 bytes read, and so does
            // 5000, since the read that covers the failing byte adds nothing.
            EXPECT_EQ(read.size(), static_cast<std::size_t>(c.offset / 1000 * 1000));
            EXPECT_EQ(read, bytes.substr(0, read.size()));
            EXPECT_FALSE(opened.eof());
            EXPECT_EQ(opened.position(), static_cast<std::int64_t>(read.size()));
        }
        // The medium is back, but the file stays failed until it is closed.
        std::string buffer(1, ' ');
        EXPECT_EQ(testsupport::errorOf([&] { opened.read(buffer); }), platform::errors::DeviceIO);
        EXPECT_EQ(testsupport::errorOf([&] { opened.available(); }), platform::errors::DeviceIO);
        opened.close();
        opened.open(file.path());
        // After reopening, one read one byte longer than the file gets every byte and a trailing
        // blank.
        buffer.assign(bytes.size() + 1, ' ');
        EXPECT_EQ(opened.read(buffer), bytes.size());
        EXPECT_EQ(buffer, bytes + " ");
        EXPECT_TRUE(opened.eof());
    }
}

// A toolchain that writes its output in place while the file is sent would otherwise
// have two files spliced into one.
TEST(BinaryFile, AFileWrittenToWhileOpenFailsAtTheNextFetchWhileOneReplacedByNameReadsOn) {
    const std::string bytes = pseudoRandomBytes(300000);
    // The same generator shifted by one byte, giving a second file of the same 300000-byte length.
    const std::string other = pseudoRandomBytes(300001).substr(1);
    const struct {
        const char *name;
        std::function<void(const std::string &path)> change;
        bool fails;
    } cases[] = {
        {"written over in place",
         [&](const std::string &path) {
             const int descriptor = ::open(path.c_str(), O_WRONLY);
             ASSERT_EQ(::pwrite(descriptor, other.data(), other.size(), 0),
                       static_cast<ssize_t>(other.size()));
             ::close(descriptor);
         },
         true},
        {"emptied and written again",
         [&](const std::string &path) {
             std::ofstream(path, std::ios::binary | std::ios::trunc) << other;
         },
         true},
        {"grown",
         [](const std::string &path) {
             // Appends three bytes; the bytes already there stay unchanged.
             std::ofstream(path, std::ios::binary | std::ios::app) << "DEF";
         },
         true},
        {"replaced by a rename",
         [&](const std::string &path) {
             // Written beside the file and renamed over it, so the open descriptor keeps the old
             // file, as it does after the unlink below.
             std::ofstream(path + ".new", std::ios::binary) << other;
             ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
         },
         false},
        {"removed", [](const std::string &path) { ASSERT_EQ(::unlink(path.c_str()), 0); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TempLoadFile file(bytes);
        // A write within the same tick of the system clock as the last one keeps the times.
        const timespec lastWeek[2] = {{::time(nullptr) - 7 * 24 * 3600, 0},
                                      {::time(nullptr) - 7 * 24 * 3600, 0}};
        // Both times are set a week back, so any change below moves the modification time.
        ASSERT_EQ(::utimensat(AT_FDCWD, file.path().c_str(), lastWeek, 0), 0);
        BinaryFile opened;
        opened.open(file.path());
        std::string buffer(1000, ' ');
        opened.read(buffer);
        c.change(file.path());

        std::string read = buffer;
        std::optional<platform::Error> failure;
        while (!failure && !opened.eof()) {
            try {
                opened.read(buffer);
                read += buffer;
            } catch (const platform::Error &error) {
                failure = error;
            }
        }
        if (c.fails) {
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->number(), platform::errors::DeviceIO);
            EXPECT_TRUE(
                failure->description().endsWith(QStringLiteral("changed since it was opened")))
                << failure->description().toStdString();
            // The first block was fetched before the change, the rest of the file after it.
            EXPECT_GE(read.size(), 100000u);
            EXPECT_LE(read.size(), 128u * 1024);
            EXPECT_TRUE(read == bytes.substr(0, read.size()));
            // Once failed, the file stays failed for the next read too.
            EXPECT_EQ(testsupport::errorOf([&] { opened.read(buffer); }),
                      platform::errors::DeviceIO);
        } else {
            EXPECT_FALSE(failure.has_value()) << failure->description().toStdString();
            // Without a failure, the old content is read whole, whatever now has the name.
            EXPECT_TRUE(read.substr(0, bytes.size()) == bytes);
        }
    }
}
