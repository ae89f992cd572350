#pragma once

#include "loadfile/texttarget.h"

#include <cstddef>
#include <initializer_list>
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
inline constexpr std::string_view Code = "<CODE>";
} // namespace markers

// The revision block shown on the file page, and the one passed on by its Next.
inline constexpr std::size_t RevisionLimit = 204;
inline constexpr std::size_t PassedRevisionLimit = 68;
// The end marker of the device setup block; that of the command string block and the
// two characters before it.
inline constexpr std::size_t DeviceSetupCut = 18;
inline constexpr std::size_t CommandStringCut = 22;

enum class OpenOutcome { Missing, NotOpened, Opened };

// The folder, "/" and the name, without looking whether the folder already ends in "/".
std::string loadFilePath(const std::string &folder, const std::string &fileName);

// The existence test, then the open. After NotOpened the file is closed already, and
// closing it again does nothing.
OpenOutcome loadFileOpen(platform::BinaryFile &file, const std::string &path);

// Reads until the marker, in any case of letters, has just been read (true: the next read
// gets the byte after it) or until the end of the file (false).
bool markerScan(platform::BinaryFile &file, std::string_view marker);

// Reads the two bytes after a start marker and drops them, whatever they are.
void skipTwoBytes(platform::BinaryFile &file);

// Appends every character read to each target in turn until the end marker has been
// appended, the end of the file is reached or the first target's text, read back before
// each read, holds limit characters. The read that finds the end of the file still
// appends its blank. The caller empties the targets first.
void sectionCollection(platform::BinaryFile &file, std::string_view endMarker,
                       std::initializer_list<TextTarget *> targets,
                       std::optional<std::size_t> limit = std::nullopt);

// Keeps all but the last count characters of the target's text. When the text holds
// fewer, nothing is cut and the result is false.
bool endCut(TextTarget &target, std::size_t count);

} // namespace loadfile
