#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class BinaryFile;
}

namespace loadfile {

namespace markers {
inline constexpr std::string_view Revision = "<REVISION>";
inline constexpr std::string_view RevisionEnd = "<REVISION END>";
inline constexpr std::string_view DeviceSetup = "<DEVICE SETUP>";
inline constexpr std::string_view EndDeviceSetup = "<END DEVICE SETUP>";
inline constexpr std::string_view CommandString = "<COMMAND STRING>";
inline constexpr std::string_view EndCommandString = "<END COMMAND STRING>";
// The code section has no end marker: it runs to the end of the file.
inline constexpr std::string_view Code = "<CODE>";
} // namespace markers

// A block of the load file between a start and an end marker. What is collected after the
// start marker's line end, up to and with the end marker, loses its last `cut` characters.
struct Section {
    std::string_view start;
    std::string_view end;
    std::size_t cut;
    // Whether a collection shorter than the cut is kept whole, or holds nothing worth keeping.
    bool keptWhenShort;
};

namespace sections {
// The revision block keeps its end marker.
inline constexpr Section Revision{markers::Revision, markers::RevisionEnd, 0, true};
// The device setup block loses its end marker; the line end before it stays.
inline constexpr Section DeviceSetup{markers::DeviceSetup, markers::EndDeviceSetup,
                                     markers::EndDeviceSetup.size(), true};
// The command string block loses its end marker and the line end of its last line, so
// that only the command goes to the device; a block too short for that holds none.
inline constexpr Section CommandString{
    markers::CommandString, markers::EndCommandString,
    std::string_view("\r\n").size() + markers::EndCommandString.size(), false};
} // namespace sections

// The revision block shown on the file page, and the one passed on by its Next.
inline constexpr std::size_t RevisionLimit = 204;
inline constexpr std::size_t PassedRevisionLimit = 68;

// No real section comes near this many characters. A block that reaches it without its end
// marker makes the file unusable: it would otherwise run on through a file of any size,
// one larger than memory too.
inline constexpr std::size_t SectionBound = 16 * 1024 * 1024;
// Nor this many line ends, counted as a text box shows them. The programming page's box
// takes some 400 bytes and a few microseconds for each line it shows: 16 MiB of empty lines
// would take gigabytes and most of a minute. A block that holds more before its end marker
// makes the file unusable. 16 MiB of Intel HEX lines holds 372,827 line ends (381,300 with
// "\n" alone), so that no block the page shows costs much more than those lines.
inline constexpr std::size_t LineEndBound = 400000;

enum class OpenOutcome { Missing, NotOpened, Opened };

// The folder, "/" and the name, without looking whether the folder already ends in "/".
std::string loadFilePath(const std::string &folder, const std::string &fileName);

// The existence test, then the open. After NotOpened the file is closed already, and
// closing it again does nothing.
OpenOutcome loadFileOpen(platform::BinaryFile &file, const std::string &path);

// Every reader below reads on from where the file stands, and throws platform::Error when
// a read of the file fails.

// Reads one section: scans for its start marker, drops the two bytes after it, collects
// up to its end marker (at most `limit` characters) and cuts the end. None when the start
// marker is missing, or the block reaches SectionBound without its end marker or holds
// more than LineEndBound line ends before it.
std::optional<std::string> readSection(platform::BinaryFile &file, const Section &section,
                                       std::optional<std::size_t> limit = std::nullopt);

// Scans for the marker and drops the two bytes after it, its line end: true when the next
// read gets the first byte of what it starts, false when the marker is missing.
bool sectionStart(platform::BinaryFile &file, std::string_view marker);

// Reads until the marker, in any case of letters, has just been read (true: the next read
// gets the byte after it) or until the end of the file (false).
bool markerScan(platform::BinaryFile &file, std::string_view marker);

// Reads the two bytes after a start marker and drops them, whatever they are.
void skipTwoBytes(platform::BinaryFile &file);

// Every character read until the end marker has been taken, the end of the file is
// reached or the text holds limit characters. The read that finds the end of the file
// still adds its blank. None when the text reaches SectionBound without the end marker,
// or holds more than LineEndBound line ends before it.
std::optional<std::string> sectionCollection(platform::BinaryFile &file, std::string_view endMarker,
                                             std::optional<std::size_t> limit = std::nullopt);

// Keeps all but the last count characters of the text. When it holds fewer, nothing is
// cut and the result is false.
bool endCut(std::string &text, std::size_t count);

} // namespace loadfile
