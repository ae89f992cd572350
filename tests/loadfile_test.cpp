/*
 * Tests a load file reader and the check built on it, using files that TempLoadFile writes to a
 * temporary folder and whose rewrite changes the bytes between steps. loadFileCheck opens a path,
 * finds the revision block, copies it into the caller's string up to a limit, and reports its
 * outcome through an optional callback while the file is still open. The worked example performs
 * markerScan, skipTwoBytes, sectionCollection and endCut by hand on an open BinaryFile; the other
 * tests read whole blocks through readSection and sectionStart. The global operator new is
 * replaced so that one test can measure its largest allocation between setting and clearing
 * countingAllocations. Randomised cases compare the block reader with a byte-by-byte reader, both
 * by trace and by scan position.
 */
#include "loadfile/loadfilecheck.h"
#include "loadfile/loadfilereader.h"
#include "platform/binaryfile.h"
#include "platform/error.h"
#include "support/errorof.h"
#include "support/failingreads.h"
#include "support/loadfiletrace.h"
#include "support/naiveloadfile.h"
#include "support/temploadfile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace loadfile;
using platform::BinaryFile;

namespace {

// 147 bytes, with every marker followed by \r\n. The revision text starts at offset 12, and the
// code bytes "AB\r\n" start at offset 143, just past "<CODE>\r\n". That is where the code scans
// below must leave the file.
const std::string WorkedExample = "<REVISION>\r\n"
                                  "Rev 2.1 for test\r\n"
                                  "<REVISION END>\r\n"
                                  "<DEVICE SETUP>\r\n"
                                  "Speed 4\r\n"
                                  "<END DEVICE SETUP>\r\n"
                                  "<COMMAND STRING>\r\n"
                                  "GO\r\n"
                                  "<END COMMAND STRING>\r\n"
                                  "<CODE>\r\n"
                                  "AB\r\n";

// Returns count letters cycling through a to z, so characters(28) is the alphabet followed by
// "ab". A shorter result is always a prefix of a longer one, which lets the cut-off expectations
// below be written as characters(n) for the length kept.
std::string characters(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

// The largest block asked of operator new while counting is on.
std::atomic<bool> countingAllocations{false};
// Only operator new writes it, and only while countingAllocations is true. The sparse file test
// sets it to zero before turning counting on, so earlier tests leave no trace in it.
std::atomic<std::size_t> largestAllocation{0};

// The programming page's reading of the device setup block: none when its start marker is
// missing.
std::optional<std::string> deviceSetup(const TempLoadFile &loadFile) {
    BinaryFile file;
    EXPECT_EQ(loadFileOpen(file, loadFile.path()), OpenOutcome::Opened);
    // Gives nullopt when the start marker is absent, and also when the block runs past
    // SectionBound or LineEndBound, as the bound tests show. It gives an empty string when the
    // marker ends the file.
    return readSection(file, sections::DeviceSetup);
}

} // namespace

// Replaces the global allocator for the whole test program. It notes the size asked for while
// counting is on, and asks malloc for one byte when zero are asked, so that a null result can only
// mean failure. On failure it throws std::bad_alloc, as operator new must.
void *operator new(std::size_t size) {
    if (countingAllocations && size > largestAllocation) {
        largestAllocation = size;
    }
    if (void *block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

// Frees with std::free because the blocks come from the malloc in the replaced operator new above.
void operator delete(void *block) noexcept {
    std::free(block);
}

// The sized form ignores the size and frees the same way, so both deletes agree with the replaced
// operator new.
void operator delete(void *block, std::size_t) noexcept {
    std::free(block);
}

TEST(LoadFileReader, WorkedExample) {
    // The offsets 143 and 147 checked below hold only for this exact length.
    ASSERT_EQ(WorkedExample.size(), 147u);
    const TempLoadFile loadFile(WorkedExample);
    // The revision text starts past the two bytes after its marker and keeps the end marker: 18
    // bytes of line plus 14 of marker make the 32 checked below.
    const std::string revision = "Rev 2.1 for test\r\n<REVISION END>";

    // Starting the target non-empty shows that loadFileCheck replaces its content rather than
    // appending to it.
    std::string fileInfo = "shown before";
    EXPECT_EQ(loadFileCheck(loadFile.path(), RevisionLimit, fileInfo), CheckOutcome::Ok);
    EXPECT_EQ(fileInfo, revision);
    EXPECT_EQ(fileInfo.size(), 32u);

    std::string passedOn = "shown before";
    // At 32 bytes the block is under both limits, so the passed-on copy matches the shown one;
    // RevisionBlocks covers the cases where they differ.
    EXPECT_EQ(loadFileCheck(loadFile.path(), PassedRevisionLimit, passedOn), CheckOutcome::Ok);
    EXPECT_EQ(passedOn, revision);

    BinaryFile file;
    // Builds the path from folder and file name, as the check tests do, to show that it names the
    // same file as path().
    ASSERT_EQ(loadFileOpen(file, loadFilePath(loadFile.folder(), loadFile.fileName())),
              OpenOutcome::Opened);
    ASSERT_TRUE(markerScan(file, markers::DeviceSetup));
    // Drops the \r\n after the marker, so the block starts at "Speed".
    skipTwoBytes(file);
    // The collection stops right after the end marker and keeps it; endCut then strips the
    // section's cut from the end.
    std::string devSetup = sectionCollection(file, markers::EndDeviceSetup).value();
    EXPECT_EQ(devSetup, "Speed 4\r\n<END DEVICE SETUP>");
    EXPECT_TRUE(endCut(devSetup, sections::DeviceSetup.cut));
    EXPECT_EQ(devSetup, "Speed 4\r\n");
    file.close();

    ASSERT_EQ(loadFileOpen(file, loadFile.path()), OpenOutcome::Opened);
    ASSERT_TRUE(markerScan(file, markers::CommandString));
    skipTwoBytes(file);
    std::string command = sectionCollection(file, markers::EndCommandString).value();
    EXPECT_EQ(command, "GO\r\n<END COMMAND STRING>");
    // The command string's cut also takes the line end before its end marker, so only "GO" is
    // left.
    EXPECT_TRUE(endCut(command, sections::CommandString.cut));
    EXPECT_EQ(command, "GO");
    // On the same open file, the code scan continues from just past the command's end marker.
    ASSERT_TRUE(markerScan(file, markers::Code));
    skipTwoBytes(file);
    // 143 is 147 less the four code bytes "AB\r\n".
    EXPECT_EQ(file.position(), 143);
    EXPECT_EQ(file.length(), 147);

    // The last chunk asks for one byte more than is left and ends with the blank.
    std::string chunk(static_cast<std::size_t>(file.length() - file.position() + 1), ' ');
    // Reading past the end leaves the unread tail of the buffer as it was and sets eof. The
    // position stops at the length, not past it.
    file.read(chunk);
    EXPECT_EQ(chunk, "AB\r\n ");
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(file.position(), 147);
    file.close();

    // A fresh open that scans straight for the code marker passes over every earlier block and
    // lands on the same offset.
    ASSERT_EQ(loadFileOpen(file, loadFile.path()), OpenOutcome::Opened);
    ASSERT_TRUE(markerScan(file, markers::Code));
    skipTwoBytes(file);
    EXPECT_EQ(file.position(), 143);
}

TEST(LoadFileReader, RevisionBlocks) {
    const std::string before = "shown before";
    const std::string endMarker = "<REVISION END>";
    // Each case gives a file's bytes, the outcome of both checks and the text each target should
    // hold. The cases show RevisionLimit keeping at most 204 bytes (203 letters plus "<") and
    // PassedRevisionLimit keeping 68 (55 letters plus 13 bytes of the end marker).
    const struct {
        const char *name;
        std::string bytes;
        CheckOutcome outcome;
        std::string filePage;
        std::string passedOn;
    } cases[] = {
        {"empty file", "", CheckOutcome::MarkerMissing, before, before},
        {"no start marker", "Rev 2.1\r\n<REVISION END>\r\n", CheckOutcome::MarkerMissing, before,
         before},
        {"lower case", "<revision>\r\nRev 2.1\r\n<revision end>\r\n", CheckOutcome::Ok,
         "Rev 2.1\r\n<revision end>", "Rev 2.1\r\n<revision end>"},
        {"mixed case", "<Revision>\r\nx<Revision End>", CheckOutcome::Ok, "x<Revision End>",
         "x<Revision End>"},
        {"start marker last", "head<REVISION>", CheckOutcome::Ok, "", ""},
        {"start marker and one byte", "<REVISION>\r", CheckOutcome::Ok, "", ""},
        {"start marker and two bytes", "<REVISION>\r\n", CheckOutcome::Ok, " ", " "},
        {"ten bytes, no end marker", "<REVISION>\r\n0123456789", CheckOutcome::Ok, "0123456789 ",
         "0123456789 "},
        {"end marker right after the skip", "<REVISION>\r\n<REVISION END>\r\n", CheckOutcome::Ok,
         endMarker, endMarker},
        {"two start markers", "<REVISION>\r\nfirst\r\n<REVISION>\r\nsecond<REVISION END>",
         CheckOutcome::Ok, "first\r\n<REVISION>\r\nsecond<REVISION END>",
         "first\r\n<REVISION>\r\nsecond<REVISION END>"},
        {"skip drops what is there", "<REVISION>Rev 2.1<REVISION END>", CheckOutcome::Ok,
         "v 2.1<REVISION END>", "v 2.1<REVISION END>"},
        {"markers begun and broken off", "<REVISI<REVISION>\r\nx<REVISION EN<REVISION END>",
         CheckOutcome::Ok, "x<REVISION EN<REVISION END>", "x<REVISION EN<REVISION END>"},
        {"any byte value", std::string("<REVISION>\r\n\0\x80\xe9\xff<REVISION END>", 30),
         CheckOutcome::Ok, std::string("\0\x80\xe9\xff<REVISION END>", 18),
         std::string("\0\x80\xe9\xff<REVISION END>", 18)},
        {"54 before the end marker", "<REVISION>\r\n" + characters(54) + endMarker + "\r\n",
         CheckOutcome::Ok, characters(54) + endMarker, characters(54) + endMarker},
        {"55 before the end marker", "<REVISION>\r\n" + characters(55) + endMarker + "\r\n",
         CheckOutcome::Ok, characters(55) + endMarker, characters(55) + "<REVISION END"},
        {"203 before the end marker", "<REVISION>\r\n" + characters(203) + endMarker,
         CheckOutcome::Ok, characters(203) + "<", characters(68)},
        {"300 without end marker", "<REVISION>\r\n" + characters(300), CheckOutcome::Ok,
         characters(204), characters(68)},
    };
    // Where the file ends before an end marker, the copy gains one trailing blank, as in
    // "0123456789 ". A file that stops inside the two skipped bytes gives an empty copy, and a
    // missing start marker leaves both targets as they were.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TempLoadFile loadFile(c.bytes);

        // Each target starts as "shown before", so a case can tell an untouched target from an
        // emptied one.
        std::string fileInfo = before;
        EXPECT_EQ(loadFileCheck(loadFile.path(), RevisionLimit, fileInfo), c.outcome);
        EXPECT_EQ(fileInfo, c.filePage);

        std::string passedOn = before;
        // A second check opens the file again with the smaller limit; both calls must give the
        // same outcome.
        EXPECT_EQ(loadFileCheck(loadFile.path(), PassedRevisionLimit, passedOn), c.outcome);
        EXPECT_EQ(passedOn, c.passedOn);
    }
}

TEST(LoadFileReader, DeviceSetupBlocks) {
    // The expected block is what is left after endCut takes the 18-byte end marker off the
    // collected text. With no end marker, 30 letters plus the trailing blank make 31 bytes, and
    // cutting 18 leaves characters(13).
    const struct {
        const char *name;
        std::string bytes;
        std::optional<std::string> block;
    } cases[] = {
        {"line ends kept", "<DEVICE SETUP>\r\nA 1\r\nB 2\r\n<END DEVICE SETUP>\r\n",
         "A 1\r\nB 2\r\n"},
        {"end marker removed in its own case", "<device setup>\r\nA\r\n<End Device Setup>",
         "A\r\n"},
        {"no start marker", "<DEVICE>\r\nA\r\n<END DEVICE SETUP>", std::nullopt},
        {"start marker last", "<DEVICE SETUP>", ""},
        {"no end marker", "<DEVICE SETUP>\r\n" + characters(30), characters(13)},
        // Fewer characters than the cut: kept whole, the filler too.
        {"no end marker, fewer than the cut", "<DEVICE SETUP>\r\nshort", "short "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TempLoadFile loadFile(c.bytes);
        // deviceSetup opens the file anew for each case; here it returns nullopt only when the
        // start marker is absent.
        EXPECT_EQ(deviceSetup(loadFile), c.block);
    }
}

// A file larger than memory: what is read of it is what its sections hold.
TEST(LoadFileReader, ASparseFileOfATebibyteIsReadSectionBySection) {
    // The file begins with the worked example; truncate then extends it with zero bytes to 1 TiB
    // without writing them.
    const TempLoadFile loadFile(WorkedExample, "QORCTEST.HEX");
    constexpr off_t Tebibyte = off_t{1} << 40;
    if (::truncate(loadFile.path().c_str(), Tebibyte) != 0) {
        GTEST_SKIP() << "this file system holds no file of 1 TiB: " << std::strerror(errno);
    }
    // Counting covers only the reads, so the allocations made while creating and extending the
    // file do not count.
    largestAllocation = 0;
    countingAllocations = true;
    std::optional<std::string> devSetup;
    std::optional<std::string> command;
    bool codeFound = false;
    BinaryFile file;
    // An allocation the size of the file would throw bad_alloc from the replaced operator new, and
    // EXPECT_NO_THROW would report it.
    EXPECT_NO_THROW({
        devSetup = deviceSetup(loadFile);
        loadFileOpen(file, loadFile.path());
        command = readSection(file, sections::CommandString);
        codeFound = sectionStart(file, markers::Code);
    });
    countingAllocations = false;
    EXPECT_EQ(devSetup, "Speed 4\r\n");
    EXPECT_EQ(command, "GO");
    EXPECT_TRUE(codeFound);
    // Every allocation during the reads stayed under SectionBound, so no buffer grew toward the
    // file's size.
    EXPECT_LT(largestAllocation, SectionBound);
}

// A block with no end marker in sight is cut off at the bound: the file is unusable.
TEST(LoadFileReader, ABlockThatReachesTheBoundWithoutItsEndMarkerIsUnusable) {
    const std::string start = "<DEVICE SETUP>\r\n";
    const std::string end = "<END DEVICE SETUP>";
    // SectionBound counts the collected bytes including the end marker. SectionBound less 18 x
    // characters plus the 18-byte marker fits exactly; one more x does not. blockSize is the
    // number of x characters left after the cut, or nullopt for an unusable block.
    const struct {
        const char *name;
        std::string bytes;
        std::optional<std::size_t> blockSize;
    } cases[] = {
        {"end marker ends at the bound", start + std::string(SectionBound - end.size(), 'x') + end,
         SectionBound - end.size()},
        {"end marker one past the bound",
         start + std::string(SectionBound - end.size() + 1, 'x') + end, std::nullopt},
        // The filler read at the end makes the bound, less the cut.
        {"file ends below the bound", start + std::string(SectionBound - 1, 'x'),
         SectionBound - end.size()},
        {"file goes on past the bound", start + std::string(SectionBound + 1000, 'x'),
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TempLoadFile loadFile(c.bytes);
        const std::optional<std::string> block = deviceSetup(loadFile);
        // Checking presence first keeps the content check from reading an empty optional.
        ASSERT_EQ(block.has_value(), c.blockSize.has_value());
        if (block) {
            EXPECT_EQ(*block, std::string(*c.blockSize, 'x'));
        }
    }
    // The command block holds SectionBound x characters before its line end and end marker.
    // Collecting it passes the bound, so readSection gives nullopt even though an end marker
    // follows.
    const TempLoadFile command("<COMMAND STRING>\r\n" + std::string(SectionBound, 'x') +
                               "\r\n<END COMMAND STRING>\r\n<CODE>\r\nAB");
    BinaryFile file;
    ASSERT_EQ(loadFileOpen(file, command.path()), OpenOutcome::Opened);
    EXPECT_EQ(readSection(file, sections::CommandString), std::nullopt);
}

// Line ends count as the text box shows them, each kind once: a block holding more than the
// bound before its end marker makes the file unusable.
TEST(LoadFileReader, ABlockWithMoreLineEndsThanTheBoundIsUnusable) {
    // Builds count copies of unit, reserving room first, since the cases reach LineEndBound
    // copies.
    const auto repeated = [](std::string_view unit, std::size_t count) {
        std::string text;
        text.reserve(unit.size() * count);
        for (std::size_t i = 0; i < count; ++i) {
            text += unit;
        }
        return text;
    };
    const std::string setupStart = "<DEVICE SETUP>\r\n";
    const std::string setupEnd = "<END DEVICE SETUP>";
    const std::string commandStart = "<COMMAND STRING>\r\n";
    const std::string commandEnd = "<END COMMAND STRING>\r\n<CODE>\r\nAB";
    // Each case names the section to read and the expected block; nullopt means the block holds
    // one line end too many.
    const struct {
        const char *name;
        const Section &section;
        std::string bytes;
        std::optional<std::string> block;
    } cases[] = {
        {"\\n at the bound", sections::DeviceSetup,
         setupStart + repeated("\n", LineEndBound) + setupEnd, repeated("\n", LineEndBound)},
        {"\\n past the bound", sections::DeviceSetup,
         setupStart + repeated("\n", LineEndBound + 1) + setupEnd, std::nullopt},
        {"\\r at the bound", sections::DeviceSetup,
         setupStart + repeated("\r", LineEndBound) + setupEnd, repeated("\r", LineEndBound)},
        {"\\r past the bound", sections::DeviceSetup,
         setupStart + repeated("\r", LineEndBound + 1) + setupEnd, std::nullopt},
        {"\\r\\n at the bound", sections::DeviceSetup,
         setupStart + repeated("\r\n", LineEndBound) + setupEnd, repeated("\r\n", LineEndBound)},
        {"\\r\\n past the bound", sections::DeviceSetup,
         setupStart + repeated("\r\n", LineEndBound + 1) + setupEnd, std::nullopt},
        // After one more character every "\r\n" begins at an odd place, so that one of
        // them is split between the reader's blocks of 128 KiB.
        {"\\r\\n split between blocks, at the bound", sections::DeviceSetup,
         setupStart + "x" + repeated("\r\n", LineEndBound) + setupEnd,
         "x" + repeated("\r\n", LineEndBound)},
        {"\\r\\n split between blocks, past the bound", sections::DeviceSetup,
         setupStart + "x" + repeated("\r\n", LineEndBound + 1) + setupEnd, std::nullopt},
        // Without its end marker the block is read to the end of the file.
        {"file ends at the bound", sections::DeviceSetup,
         setupStart + repeated("\n", LineEndBound) + std::string(17, 'x'),
         repeated("\n", LineEndBound)},
        // The command's own line end before its end marker counts too.
        {"command string at the bound", sections::CommandString,
         commandStart + repeated("\r\n", LineEndBound) + commandEnd,
         repeated("\r\n", LineEndBound - 1)},
        {"command string past the bound", sections::CommandString,
         commandStart + repeated("\r\n", LineEndBound + 1) + commandEnd, std::nullopt},
    };
    // In the file-ends case, the 17 x characters and the trailing blank make exactly the 18 bytes
    // that the device setup cut removes, leaving the line ends alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TempLoadFile loadFile(c.bytes);
        BinaryFile file;
        ASSERT_EQ(loadFileOpen(file, loadFile.path()), OpenOutcome::Opened);
        // readSection takes the file straight from the open, so its start marker scan begins at
        // offset 0.
        EXPECT_EQ(readSection(file, c.section), c.block);
    }
}

TEST(LoadFileReader, CommandStringAndCodeSection) {
    // codeStart is where the file stands after the code scan: just past the two bytes after
    // "<CODE>" when the marker is found, and the file's length when it is not.
    const struct {
        const char *name;
        std::string bytes;
        std::string command;
        bool codeFound;
        std::int64_t codeStart;
    } cases[] = {
        {"code before the command string",
         "<CODE>\r\nAB<COMMAND STRING>\r\nGO\r\n<END COMMAND STRING>\r\n", "GO", false, 54},
        // Too short for the cut, filler and all: no command in it.
        {"no end marker", "<COMMAND STRING>\r\nGO<CODE>\r\nAB", "", false, 30},
        {"fewer than two characters before the end marker",
         "<COMMAND STRING>\r\n<END COMMAND STRING><CODE>\r\nAB", "", true, 46},
        {"lower case", "<command string>\r\nGO\r\n<end command string>\r\n<code>\r\nAB", "GO", true,
         52},
        {"file ends inside the skip after the code marker",
         "<COMMAND STRING>\r\nGO\r\n<END COMMAND STRING><CODE>\r", "GO", true, 49},
    };
    // In the lower-case case, 18 + 4 + 22 + 6 + 2 bytes put the code start at 52. When the file
    // ends inside the skip, the position stops at the length, 49, rather than going past it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TempLoadFile loadFile(c.bytes);
        BinaryFile file;
        ASSERT_EQ(loadFileOpen(file, loadFile.path()), OpenOutcome::Opened);
        // The command block is read first and the code scan begins after it, so a code marker that
        // comes before the command string is never seen.
        EXPECT_EQ(readSection(file, sections::CommandString), c.command);
        EXPECT_EQ(sectionStart(file, markers::Code), c.codeFound);
        EXPECT_EQ(file.position(), c.codeStart);
        EXPECT_LE(file.position(), file.length());
    }
}

TEST(LoadFileCheck, FilesThatCannotBeRead) {
    const TempLoadFile loadFile("<REVISION>\r\nRev\r\n<REVISION END>");
    // A second file, checked through its own folder, whose name begins with a dot.
    const TempLoadFile hidden("<REVISION>\r\nRev\r\n<REVISION END>", ".QOR4TEST.HEX");
    // A directory named like a load file, so the check meets a folder at that path.
    ASSERT_EQ(::mkdir((loadFile.folder() + "/FOLDER.HEX").c_str(), 0755), 0);
    // Each case is a path that must give Missing: an absent file, a dot-named file, a directory,
    // and a file under an absent folder.
    const struct {
        const char *name;
        std::string folder;
        std::string fileName;
        CheckOutcome outcome;
    } cases[] = {
        {"missing", loadFile.folder(), "GONE.HEX", CheckOutcome::Missing},
        {"hidden", hidden.folder(), hidden.fileName(), CheckOutcome::Missing},
        {"folder", loadFile.folder(), "FOLDER.HEX", CheckOutcome::Missing},
        {"folder that is gone", loadFile.folder() + "/GONE", "QOR4TEST.HEX", CheckOutcome::Missing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string fileInfo = "shown before";
        std::optional<CheckOutcome> reported;
        // The callback records the outcome it is given, which must equal the one returned.
        EXPECT_EQ(loadFileCheck(loadFilePath(c.folder, c.fileName), RevisionLimit, fileInfo,
                                [&](CheckOutcome outcome) { reported = outcome; }),
                  c.outcome);
        EXPECT_EQ(reported, c.outcome);
        // None of these outcomes touches the target string.
        EXPECT_EQ(fileInfo, "shown before");
    }
}

TEST(LoadFileCheck, UnreadableFileIsNotOpened) {
    // A process with effective user id 0 ignores file modes, so mode 0 would not stop the open.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root, which reads a file whatever its mode";
    }
    const TempLoadFile loadFile("<REVISION>\r\nRev\r\n<REVISION END>");
    // Mode 0 removes every permission, so the open fails and the check gives NotOpened rather than
    // Missing.
    ASSERT_EQ(::chmod(loadFile.path().c_str(), 0), 0);
    std::string fileInfo = "shown before";
    std::optional<CheckOutcome> reported;
    EXPECT_EQ(loadFileCheck(loadFile.path(), RevisionLimit, fileInfo,
                            [&](CheckOutcome outcome) { reported = outcome; }),
              CheckOutcome::NotOpened);
    EXPECT_EQ(reported, CheckOutcome::NotOpened);
    EXPECT_EQ(fileInfo, "shown before");
    // After a failed open, openDescriptors must find nothing still open on the path.
    EXPECT_TRUE(openDescriptors(loadFile.path()).empty());
}

TEST(LoadFileCheck, ReportsTheOutcomeWhileTheFileIsStillOpen) {
    const struct {
        std::string bytes;
        CheckOutcome outcome;
    } cases[] = {
        {WorkedExample, CheckOutcome::Ok},
        {"no marker here", CheckOutcome::MarkerMissing},
    };
    for (const auto &c : cases) {
        const TempLoadFile loadFile(c.bytes);
        std::string fileInfo;
        std::optional<CheckOutcome> reported;
        std::size_t handlesWhenReported = 0;
        // The callback counts the descriptors open on the path at the moment it runs. There must
        // be one while it reports and none after loadFileCheck returns, both for a found marker
        // and for a missing one.
        const CheckOutcome outcome =
            loadFileCheck(loadFile.path(), RevisionLimit, fileInfo, [&](CheckOutcome seen) {
                reported = seen;
                handlesWhenReported = openDescriptors(loadFile.path()).size();
            });
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(reported, c.outcome);
        EXPECT_EQ(handlesWhenReported, 1u);
        EXPECT_TRUE(openDescriptors(loadFile.path()).empty());
    }
}

TEST(LoadFileCheck, ReadsTheFileAsItIsNow) {
    const TempLoadFile loadFile("<REVISION>\r\nRev 1\r\n<REVISION END>");
    std::string fileInfo;
    loadFileCheck(loadFile.path(), RevisionLimit, fileInfo);
    EXPECT_EQ(fileInfo, "Rev 1\r\n<REVISION END>");

    // Rewriting between the calls shows that each check reads the file's current bytes instead of
    // anything kept from the call before.
    loadFile.rewrite("<REVISION>\r\nRev 2\r\n<REVISION END>");
    std::string passedOn;
    loadFileCheck(loadFile.path(), PassedRevisionLimit, passedOn);
    EXPECT_EQ(passedOn, "Rev 2\r\n<REVISION END>");
}

TEST(LoadFileCheck, PathWithADoubledSeparator) {
    // loadFilePath puts a separator between folder and name even when the folder already ends in
    // one, so the root gives a doubled separator.
    EXPECT_EQ(loadFilePath("/", "QOR4TEST.HEX"), "//QOR4TEST.HEX");

    const TempLoadFile loadFile(WorkedExample);
    ASSERT_EQ(loadFile.folder().front(), '/');
    const struct {
        std::string folder;
        std::string fileName;
    } cases[] = {
        // The root as the folder: "//tmp/.../QOR4TEST.HEX".
        {"/", loadFile.path().substr(1)},
        // A folder that ends in a separator, as the root does.
        {loadFile.folder() + "/", loadFile.fileName()},
    };
    // Both joined paths contain "//", which the file system here resolves like a single separator,
    // so each check finds the worked example's revision text.
    for (const auto &c : cases) {
        SCOPED_TRACE(loadFilePath(c.folder, c.fileName));
        std::string fileInfo;
        EXPECT_EQ(loadFileCheck(loadFilePath(c.folder, c.fileName), RevisionLimit, fileInfo),
                  CheckOutcome::Ok);
        EXPECT_EQ(fileInfo, "Rev 2.1 for test\r\n<REVISION END>");
    }
}

TEST(LoadFileReader, FileCutShortWhileOpenFailsScansAndCollections) {
    // Four MiB of x follow the start marker, so truncating to 1000 bytes removes most of what the
    // collection would read.
    const std::string bytes = "<DEVICE SETUP>\r\n" + std::string(1 << 22, 'x');
    const TempLoadFile loadFile(bytes);

    BinaryFile file;
    ASSERT_EQ(loadFileOpen(file, loadFile.path()), OpenOutcome::Opened);
    ASSERT_TRUE(markerScan(file, markers::DeviceSetup));
    skipTwoBytes(file);
    // The file shrinks while it is open. The collection and the next scan must each fail with
    // DeviceIO instead of stopping as if the file had ended, so eof stays false.
    ASSERT_EQ(::truncate(loadFile.path().c_str(), 1000), 0);
    EXPECT_EQ(testsupport::errorOf([&] { sectionCollection(file, markers::EndDeviceSetup); }),
              platform::errors::DeviceIO);
    EXPECT_FALSE(file.eof());
    EXPECT_LE(file.position(), file.length());
    EXPECT_EQ(testsupport::errorOf([&] { markerScan(file, markers::Code); }),
              platform::errors::DeviceIO);
    file.close();

    // Rewriting restores the full file before the second open; truncating to zero right after that
    // open makes even the first scan fail.
    loadFile.rewrite(bytes);
    ASSERT_EQ(loadFileOpen(file, loadFile.path()), OpenOutcome::Opened);
    ASSERT_EQ(::truncate(loadFile.path().c_str(), 0), 0);
    EXPECT_EQ(testsupport::errorOf([&] { markerScan(file, markers::Code); }),
              platform::errors::DeviceIO);
    EXPECT_FALSE(file.eof());
}

TEST(LoadFileCheck, AReadFailingPartWayLeavesTheTargetsAndClosesTheFile) {
    const std::string bytes = "<REVISION>\r\nRev 2.1 for test\r\n<REVISION END>";
    const TempLoadFile loadFile(bytes);
    // In the scan, in the two bytes skipped, in the block, at its last byte.
    const std::int64_t offsets[] = {0, 5, 11, 20, static_cast<std::int64_t>(bytes.size()) - 1};
    // The start marker takes bytes 0 to 9 and the skip takes bytes 10 and 11, so offset 11 fails
    // the skip's second byte rather than its first.
    for (const std::int64_t offset : offsets) {
        SCOPED_TRACE("failing from " + std::to_string(offset));
        // Each pass sets up reads of the file to fail with EIO from its own offset.
        const FailingReads failing(loadFile.path(), offset, EIO);
        std::string passedOn = "shown before";
        std::optional<CheckOutcome> reported;
        std::size_t handlesWhenReported = 0;
        // The target must stay "shown before" even when only the last byte fails. The callback
        // must run with exactly one descriptor open, before the file is closed.
        EXPECT_EQ(loadFileCheck(loadFile.path(), PassedRevisionLimit, passedOn,
                                [&](CheckOutcome outcome) {
                                    reported = outcome;
                                    handlesWhenReported = openDescriptors(loadFile.path()).size();
                                }),
                  CheckOutcome::ReadFailed);
        EXPECT_EQ(reported, CheckOutcome::ReadFailed);
        EXPECT_EQ(handlesWhenReported, 1u);
        EXPECT_TRUE(openDescriptors(loadFile.path()).empty());
        EXPECT_EQ(passedOn, "shown before");
    }
}

// The reader passes over bytes in blocks; it must give what reading one byte at a time
// and comparing the last characters after each read gives.
TEST(LoadFileReader, MatchesTheByteByByteReader) {
    // The pieces mix every marker in both cases, broken-off marker starts, single angle brackets,
    // line-end bytes, a NUL byte, a 0xff byte, and a 60-letter run that lets blocks reach the
    // limits.
    const std::vector<std::string> pieces = {"<REVISION>",
                                             "<revision>",
                                             "<REVISION END>",
                                             "<Revision End>",
                                             "<DEVICE SETUP>",
                                             "<END DEVICE SETUP>",
                                             "<end device setup>",
                                             "<COMMAND STRING>",
                                             "<END COMMAND STRING>",
                                             "<CODE>",
                                             "<code>",
                                             "<",
                                             ">",
                                             "<REVISI",
                                             "<END ",
                                             "<END DEVICE",
                                             "<END COMMAND STRING",
                                             "<<",
                                             "\r\n",
                                             "\r",
                                             "x",
                                             "Rev 2.1",
                                             " ",
                                             "\xff",
                                             std::string(1, '\0'),
                                             "E",
                                             "END>",
                                             characters(60)};
    // A fixed seed makes every run build the same 3000 files, so a failing round number can be
    // replayed.
    std::mt19937 random(20240611);
    const TempLoadFile loadFile("");
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        // Counts range from 0 to 23 pieces, so an empty file can occur among the cases.
        const int count = static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i) {
            bytes += pieces[random() % pieces.size()];
        }
        loadFile.rewrite(bytes);
        // loadFileTrace reads the file by folder and name, while naiveLoadFileTrace works on the
        // same bytes in memory; their traces must be equal.
        ASSERT_EQ(loadFileTrace(loadFile.folder(), loadFile.fileName()), naiveLoadFileTrace(bytes))
            << "round " << round;
    }
}

TEST(LoadFileReader, MarkersAcrossBlockBoundariesMatchTheByteByByteReader) {
    // 128 KiB is the size of the blocks the reader passes over the file in.
    const std::size_t fetchSize = 128 * 1024;
    const TempLoadFile loadFile("");
    // Padding runs from fetchSize less 147, where the example ends exactly at the first block
    // boundary, up to fetchSize, where it begins there. Stepping by 3 moves the boundary to every
    // third byte of the example.
    for (std::size_t padding = fetchSize - WorkedExample.size(); padding <= fetchSize;
         padding += 3) {
        // The padding is all '<', so each byte begins a false marker start just before the real
        // markers.
        const std::string bytes = std::string(padding, '<') + WorkedExample;
        loadFile.rewrite(bytes);
        ASSERT_EQ(loadFileTrace(loadFile.folder(), loadFile.fileName()), naiveLoadFileTrace(bytes))
            << "padding " << padding;
    }
}

// None of the load file's markers repeats its own start; the scan must still find such
// markers where the byte-by-byte reader does.
TEST(LoadFileReader, MarkersThatRepeatTheirStartMatchTheByteByByteReader) {
    // Each marker has a prefix that appears again later in it, such as "ab" twice in "abab", so a
    // scan that restarts only after a broken match could miss an occurrence.
    const std::string markers[] = {"aab", "abab", "AbA", "aaaa", "b<b<a"};
    const std::string letters = "aAb<";
    std::mt19937 random(7);
    const TempLoadFile loadFile("");
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        // Files of 0 to 39 letters from a four-letter alphabet make the markers and their
        // broken-off starts common.
        const std::size_t size = random() % 40;
        for (std::size_t i = 0; i < size; ++i) {
            bytes += letters[random() % letters.size()];
        }
        loadFile.rewrite(bytes);
        for (const std::string &marker : markers) {
            SCOPED_TRACE("round " + std::to_string(round) + " marker " + marker + " in " + bytes);
            // Each marker gets a fresh open and a fresh naive reader, both starting at offset 0.
            BinaryFile file;
            ASSERT_EQ(loadFileOpen(file, loadFile.path()), OpenOutcome::Opened);
            NaiveLoadFile naive(bytes);
            // Three scans in a row check that, after a found marker, the next scan goes on from
            // there. Once the end is reached, both readers must agree on the result, the position
            // and eof for each further scan.
            for (int scan = 0; scan < 3; ++scan) {
                EXPECT_EQ(markerScan(file, marker), naive.markerScan(marker));
                EXPECT_EQ(file.position(), static_cast<std::int64_t>(naive.position()));
                EXPECT_EQ(file.eof(), naive.eof());
            }
        }
    }
}
