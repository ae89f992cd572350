/*
 * Reads the sections of a load file in order from a BinaryFile. A start marker is scanned for and
 * its line end skipped, then the text up to the end marker is collected and trimmed. MarkerWindow
 * finds each marker, and only the bytes up to it are consumed, so the next reader starts right
 * after it.
 */
#include "loadfile/loadfilereader.h"

#include "loadfile/lineends.h"
#include "loadfile/markerwindow.h"
#include "platform/binaryfile.h"
#include "platform/error.h"

namespace loadfile {

namespace {

// What a read leaves where it found no byte: the blank the buffer was prepared with.
constexpr char Blank = ' ';

// The read that finds the end of the file: it sets the end of file and yields the blank.
// Every byte before it was read already.
std::string readPastEnd(platform::BinaryFile &file) {
    std::string buffer(1, Blank);
    file.read(buffer);
    return buffer;
}

} // namespace

std::string loadFilePath(const std::string &folder, const std::string &fileName) {
    return folder + "/" + fileName;
}

OpenOutcome loadFileOpen(platform::BinaryFile &file, const std::string &path) {
    if (!platform::BinaryFile::exists(path)) {
        return OpenOutcome::Missing;
    }
    if (platform::attempt([&] { file.open(path); })) {
        return OpenOutcome::NotOpened;
    }
    return OpenOutcome::Opened;
}

bool markerScan(platform::BinaryFile &file, std::string_view marker) {
    MarkerWindow window(marker);
    while (!window.matches()) {
        const std::string_view bytes = file.available();
        if (bytes.empty()) {
            break;
        }
        // Only the bytes the window took are consumed, so after a match the file stands on the
        // byte after the marker.
        file.consume(window.push(bytes));
    }
    // The buffered bytes ran out without a match, so one more read sets the end of file and the
    // result is false.
    if (!window.matches() && !file.eof()) {
        readPastEnd(file);
    }
    return !file.eof();
}

void skipTwoBytes(platform::BinaryFile &file) {
    std::string buffer(2, Blank);
    file.read(buffer);
}

std::optional<std::string> sectionCollection(platform::BinaryFile &file, std::string_view endMarker,
                                             std::optional<std::size_t> limit) {
    MarkerWindow window(endMarker);
    std::string text;
    if (limit) {
        // Byte by byte, so a limit of 204 stops at 204 characters even in the middle of the end
        // marker.
        while (!window.matches() && !file.eof() && text.size() < *limit) {
            std::string buffer(1, Blank);
            file.read(buffer);
            window.push(buffer);
            text += buffer;
        }
        return text;
    }
    std::size_t lineEndCount = 0;
    while (!window.matches()) {
        if (text.size() == SectionBound) {
            return std::nullopt;
        }
        // Capped so the text never passes SectionBound: with 10 characters left below it, only 10
        // of the available bytes are looked at.
        const std::string_view bytes = file.available().substr(0, SectionBound - text.size());
        if (bytes.empty()) {
            break;
        }
        const std::string_view taken = bytes.substr(0, window.push(bytes));
        // The last character kept is passed, so a "\r\n" split across two pieces counts once;
        // before any text the blank is passed, so a leading "\n" counts.
        lineEndCount += lineEnds(taken, text.empty() ? Blank : text.back());
        if (lineEndCount > LineEndBound) {
            return std::nullopt;
        }
        text.append(taken);
        file.consume(taken.size());
    }
    if (!window.matches() && !file.eof()) {
        text += readPastEnd(file);
    }
    return text;
}

bool endCut(std::string &text, std::size_t count) {
    if (text.size() < count) {
        return false;
    }
    text.resize(text.size() - count);
    return true;
}

bool sectionStart(platform::BinaryFile &file, std::string_view marker) {
    if (!markerScan(file, marker)) {
        return false;
    }
    skipTwoBytes(file);
    return true;
}

std::optional<std::string> readSection(platform::BinaryFile &file, const Section &section,
                                       std::optional<std::size_t> limit) {
    if (!sectionStart(file, section.start)) {
        return std::nullopt;
    }
    std::optional<std::string> text = sectionCollection(file, section.end, limit);
    // Only a section that does not keep short text is emptied. CommandString's cut is 22, so a
    // 15-character collection comes back as an empty text, not as none.
    if (text && !endCut(*text, section.cut) && !section.keptWhenShort) {
        text->clear();
    }
    return text;
}

} // namespace loadfile
