// Writes the seeds of the load-file fuzzer into the folder its argument names: load files
// longer than the block the reader fetches, with the edge of the first block inside each
// marker, inside the two bytes after "<CODE>", inside the code section and inside a
// device setup block that has no end marker. The fuzzer grows its own inputs a few bytes
// at a time and never gets that far.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The reader fetches the file in blocks of this size.
constexpr std::size_t Block = 128 * 1024;

// Lines of Intel HEX text, as load files carry: no '<' in them.
std::string hexLines(std::size_t count) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    const auto hex = [](std::string &text, std::size_t value, int digits) {
        for (int digit = digits - 1; digit >= 0; --digit) {
            text += Digits[(value >> (4 * digit)) & 15];
        }
    };
    std::string text;
    for (std::size_t line = 0; text.size() < count; ++line) {
        text += ":10";
        hex(text, line * 16, 4);
        text += "00";
        for (std::size_t i = 0; i < 16; ++i) {
            hex(text, (line + i * 7) & 255, 2);
        }
        text += "FF\r\n";
    }
    text.resize(count);
    return text;
}

// Every byte value in turn, each round followed by a false start of "<CODE>".
std::string codeBytes(std::size_t count) {
    std::string code;
    while (code.size() < count) {
        for (int value = 0; value < 256; ++value) {
            code += static_cast<char>(value);
        }
        code += "<CODE";
    }
    code.resize(count);
    return code;
}

const std::string Revision = "<REVISION>\r\nRev 2.1 seed\r\n<REVISION END>\r\n";
const std::string DeviceSetup = "<DEVICE SETUP>\r\nSpeed 4\r\n<END DEVICE SETUP>\r\n";
const std::string CommandString = "<COMMAND STRING>\r\nGO\r\n<END COMMAND STRING>\r\n";
const std::string Sections =
    Revision + DeviceSetup + CommandString + "<CODE>\r\n" + codeBytes(8 * 1024);

// `bytes` behind enough text that its byte at `at` is the first of the second block.
std::string edgeAt(std::size_t at, const std::string &bytes) {
    return hexLines(Block - at) + bytes;
}

struct Seed {
    std::string name;
    std::string bytes;
};

std::vector<Seed> seeds() {
    std::vector<Seed> all;
    const struct {
        const char *name;
        std::string_view marker;
    } markers[] = {{"revision", "<REVISION>"},
                   {"revision-end", "<REVISION END>"},
                   {"device-setup", "<DEVICE SETUP>"},
                   {"end-device-setup", "<END DEVICE SETUP>"},
                   {"command-string", "<COMMAND STRING>"},
                   {"end-command-string", "<END COMMAND STRING>"},
                   {"code", "<CODE>"}};
    for (const auto &[name, marker] : markers) {
        all.push_back({std::string("edge-in-marker-") + name,
                       edgeAt(Sections.find(marker) + marker.size() / 2, Sections)});
    }
    const std::size_t codeEnd = Sections.find("<CODE>") + 6;
    all.push_back({"edge-in-code-skip", edgeAt(codeEnd + 1, Sections)});
    all.push_back(
        {"edge-in-code-section", edgeAt(Sections.find("<CODE", codeEnd + 4 * 1024) + 3, Sections)});
    const std::string unended = Revision + "<DEVICE SETUP>\r\n";
    all.push_back({"edge-in-unended-device-setup",
                   edgeAt(unended.size() + 100, unended + hexLines(4 * 1024))});
    return all;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const Seed &seed : seeds()) {
        std::ofstream file(folder / seed.name, std::ios::binary | std::ios::trunc);
        file.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", (folder / seed.name).c_str());
            return 1;
        }
    }
    return 0;
}
