// Every reader of the load file and the load-file check on the fuzzer's bytes, held
// against the byte-by-byte reader; no reader may read past the file's length.

#include "loadfile/loadfilereader.h"
#include "platform/binaryfile.h"
#include "support/loadfiletrace.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include <stdlib.h>

namespace {

// Owns a fresh folder made by mkdtemp and removes it, with everything in it, when destroyed.
class FuzzFolder {
public:
    FuzzFolder() {
        // mkdtemp fills in the trailing XXXXXX in place, so the pattern must be a writable string
        // that ends in those six letters.
        std::string pattern = (std::filesystem::temp_directory_path() / "pellatin-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        m_folder = pattern;
    }
    ~FuzzFolder() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_folder, ignored);
    }
    const std::string &folder() const { return m_folder; }

private:
    std::string m_folder;
};

// Every input is written to this one name, and trunc replaces what the input before it left.
const std::string FileName = "QOR4FUZZ.HEX";

// Aborting makes the fuzzer record the input as a crash, and the message printed first tells which
// check failed.
void require(bool holds, const char *what) {
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// Bytes 0xF0 to 0xFD stand for the markers, in capitals and in small letters, so that
// the fuzzer meets them without a dictionary.
std::string withMarkers(std::string_view input) {
    using namespace loadfile::markers;
    // The position in this array sets the byte mapping. 0xF0 to 0xF6 give the seven markers as
    // written, and 0xF7 to 0xFD give the same seven in small letters. For example, 0xF9 gives 9 %
    // 7 = 2, so DeviceSetup, in small letters because 0xF9 >= 0xF7.
    const std::string_view all[] = {Revision,      RevisionEnd,      DeviceSetup, EndDeviceSetup,
                                    CommandString, EndCommandString, Code};
    std::string bytes;
    for (const char c : input) {
        const unsigned value = static_cast<unsigned char>(c);
        if (value < 0xF0 || value > 0xFD) {
            bytes += c;
            continue;
        }
        std::string marker(all[(value - 0xF0) % 7]);
        if (value >= 0xF7) {
            for (char &letter : marker) {
                letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
            }
        }
        bytes += marker;
    }
    return bytes;
}

void readEveryWay(const std::string &folder, const std::string &bytes) {
    // The stream is a temporary, so it is closed at the end of this statement and the whole file
    // is on disk before any reader opens it.
    std::ofstream(folder + "/" + FileName, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    // The block reader must give the same trace as the byte-by-byte reader for every input.
    require(loadFileTrace(folder, FileName) == naiveLoadFileTrace(bytes),
            "the reader differs from the byte-by-byte reader");

    platform::BinaryFile file;
    require(loadfile::loadFileOpen(file, loadfile::loadFilePath(folder, FileName)) ==
                loadfile::OpenOutcome::Opened,
            "the load file did not open");
    require(file.length() == static_cast<std::int64_t>(bytes.size()), "wrong length");
    // For each marker the steps run in the order scan, skip two bytes, collect, and the position
    // is checked against the length after each one.
    for (const std::string_view marker : {loadfile::markers::Revision, loadfile::markers::Code}) {
        loadfile::markerScan(file, marker);
        require(file.position() <= file.length(), "scan read past the length");
        loadfile::skipTwoBytes(file);
        require(file.position() <= file.length(), "skip read past the length");
        const std::optional<std::string> text = loadfile::sectionCollection(
            file, loadfile::markers::RevisionEnd, loadfile::RevisionLimit);
        require(file.position() <= file.length(), "collection read past the length");
        // An empty optional fails here too, so the collection must yield text, and never more than
        // RevisionLimit characters.
        require(text && text->size() <= loadfile::RevisionLimit, "collection passed its limit");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Static, so one folder serves every input in the process and is removed when the process
    // exits.
    static const FuzzFolder fuzzFolder;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    // Each input is read twice: as the fuzzer gave it, and with its marker bytes expanded into
    // whole markers.
    readEveryWay(fuzzFolder.folder(), std::string(input));
    readEveryWay(fuzzFolder.folder(), withMarkers(input));
    return 0;
}
