#include "loadfile/loadfilereader.h"

#include "loadfile/markerwindow.h"
#include "platform/binaryfile.h"
#include "platform/error.h"

#include <cassert>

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

void appendToEach(std::initializer_list<TextTarget *> targets, std::string_view characters) {
    for (TextTarget *target : targets) {
        target->append(characters);
    }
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
        file.consume(window.push(bytes));
    }
    if (!window.matches() && !file.eof()) {
        readPastEnd(file);
    }
    return !file.eof();
}

void skipTwoBytes(platform::BinaryFile &file) {
    std::string buffer(2, Blank);
    file.read(buffer);
}

void sectionCollection(platform::BinaryFile &file, std::string_view endMarker,
                       std::initializer_list<TextTarget *> targets,
                       std::optional<std::size_t> limit) {
    MarkerWindow window(endMarker);
    if (limit) {
        assert(targets.size() > 0);
        TextTarget *first = *targets.begin();
        while (!window.matches() && !file.eof() && first->text().size() < *limit) {
            std::string buffer(1, Blank);
            file.read(buffer);
            window.push(buffer);
            appendToEach(targets, buffer);
        }
        return;
    }
    while (!window.matches()) {
        const std::string_view bytes = file.available();
        if (bytes.empty()) {
            break;
        }
        const std::size_t taken = window.push(bytes);
        appendToEach(targets, bytes.substr(0, taken));
        file.consume(taken);
    }
    if (!window.matches() && !file.eof()) {
        appendToEach(targets, readPastEnd(file));
    }
}

bool endCut(TextTarget &target, std::size_t count) {
    const std::string text = target.text();
    if (text.size() < count) {
        return false;
    }
    target.setText(text.substr(0, text.size() - count));
    return true;
}

} // namespace loadfile
