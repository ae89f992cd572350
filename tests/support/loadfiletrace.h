/*
 * Builds two step-by-step traces of one load file in the same line format, so a test can compare
 * them line for line. One comes from the loadfile functions over the file on disk, the other from
 * NaiveLoadFile over bytes in memory. Both take the same steps in the same order: the revision
 * block under RevisionLimit and then under PassedRevisionLimit, the device setup section, the
 * command string followed by a search for the code marker, and the code marker searched from the
 * start. After the revision lines, each step opens a fresh reader, so no position carries from one
 * step into the next. Each line records whether the marker was found, the position and end-of-file
 * state after the step, and any text collected.
 */
#pragma once

#include "loadfile/loadfilecheck.h"
#include "loadfile/loadfilereader.h"
#include "platform/binaryfile.h"
#include "support/naiveloadfile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the four readers get from one load file, step by step, as lines to compare: the
// revision block of the file page and of its Next, the device setup block, the command
// string block with the code section after it, and the code section of the first device.

inline std::string traceLine(std::string_view step, bool found, std::int64_t position, bool eof,
                             const std::vector<std::string> &texts = {}) {
    // For example, traceLine("code", true, 42, true, {"abc"}) gives "code found at 42 eof [abc]".
    std::string line = std::string(step) + (found ? " found" : " missing") + " at " +
                       std::to_string(position) + (eof ? " eof" : "");
    for (const std::string &text : texts) {
        line += " [" + text + "]";
    }
    return line;
}

inline std::vector<std::string> loadFileTrace(const std::string &folder,
                                              const std::string &fileName) {
    using namespace loadfile;
    std::vector<std::string> trace;

    const std::string path = loadFilePath(folder, fileName);

    // Seeded with "before", so a trace shows whether the step wrote the text at all. On the naive
    // side the text is cleared only once the revision marker is found, so a missing marker leaves
    // "before" in the line.
    std::string fileInfo = "before";
    const CheckOutcome filePage = loadFileCheck(path, RevisionLimit, fileInfo);
    trace.push_back("file page " + std::to_string(static_cast<int>(filePage)) + " [" + fileInfo +
                    "]");

    std::string passedOn = "before";
    const CheckOutcome next = loadFileCheck(path, PassedRevisionLimit, passedOn);
    trace.push_back("next " + std::to_string(static_cast<int>(next)) + " [" + passedOn + "]");

    {
        platform::BinaryFile file;
        // When the file does not open, the trace ends after the two revision lines. The naive
        // trace has no counterpart to this line.
        if (loadFileOpen(file, path) != OpenOutcome::Opened) {
            trace.push_back("not opened");
            return trace;
        }
        const std::optional<std::string> devSetup = readSection(file, sections::DeviceSetup);
        trace.push_back(traceLine("device setup", devSetup.has_value(), file.position(), file.eof(),
                                  {devSetup.value_or("")}));
    }
    {
        platform::BinaryFile file;
        // The result is not checked here, because the first block has already returned if opening
        // failed.
        loadFileOpen(file, path);
        const std::optional<std::string> command = readSection(file, sections::CommandString);
        // The code line is pushed before the command line, both here and in the naive trace, so
        // their lines stay in the same order.
        if (command) {
            const bool code = sectionStart(file, markers::Code);
            trace.push_back(traceLine("code after command", code, file.position(), file.eof()));
        }
        trace.push_back(traceLine("command", command.has_value(), file.position(), file.eof(),
                                  {command.value_or("")}));
    }
    {
        platform::BinaryFile file;
        loadFileOpen(file, path);
        const bool found = sectionStart(file, markers::Code);
        trace.push_back(traceLine("code", found, file.position(), file.eof()));
    }
    return trace;
}

inline std::vector<std::string> naiveLoadFileTrace(std::string_view bytes) {
    using namespace loadfile;
    std::vector<std::string> trace;

    // Gives the same outcomes as loadFileCheck: MarkerMissing when the revision marker is absent,
    // and Ok otherwise. The value is an int so it prints the same way.
    const auto revision = [bytes](std::size_t limit, const std::vector<std::string *> &targets) {
        NaiveLoadFile file(bytes);
        if (!file.markerScan(markers::Revision)) {
            return static_cast<int>(CheckOutcome::MarkerMissing);
        }
        file.skipTwoBytes();
        for (std::string *target : targets) {
            target->clear();
        }
        // Collection stops at RevisionEnd, at the end of the bytes, or once the first target
        // reaches the limit. The end marker is not cut from the text here.
        file.sectionCollection(markers::RevisionEnd, targets, limit);
        return static_cast<int>(CheckOutcome::Ok);
    };
    std::string fileInfo = "before";
    const int filePage = revision(RevisionLimit, {&fileInfo});
    trace.push_back("file page " + std::to_string(filePage) + " [" + fileInfo + "]");

    std::string passedOn = "before";
    const int next = revision(PassedRevisionLimit, {&passedOn});
    trace.push_back("next " + std::to_string(next) + " [" + passedOn + "]");

    {
        NaiveLoadFile file(bytes);
        const bool found = file.markerScan(markers::DeviceSetup);
        std::string devSetup;
        if (found) {
            file.skipTwoBytes();
            file.sectionCollection(markers::EndDeviceSetup, {&devSetup});
            // Shorter than its end marker: kept whole.
            NaiveLoadFile::endCut(devSetup, markers::EndDeviceSetup.size());
        }
        trace.push_back(traceLine("device setup", found, file.position(), file.eof(), {devSetup}));
    }
    {
        NaiveLoadFile file(bytes);
        const bool found = file.markerScan(markers::CommandString);
        std::string command;
        if (found) {
            file.skipTwoBytes();
            file.sectionCollection(markers::EndCommandString, {&command});
            // Its end marker and the two characters before it; shorter, it holds no command.
            if (!NaiveLoadFile::endCut(command, markers::EndCommandString.size() + 2)) {
                command.clear();
            }
            const bool code = file.markerScan(markers::Code);
            // Runs even when the marker is missing. At end of file the read adds nothing, so the
            // position stays where it is.
            file.skipTwoBytes();
            trace.push_back(traceLine("code after command", code, file.position(), file.eof()));
        }
        trace.push_back(traceLine("command", found, file.position(), file.eof(), {command}));
    }
    {
        NaiveLoadFile file(bytes);
        const bool found = file.markerScan(markers::Code);
        // As above, skipping past the end changes neither the position nor the eof state.
        file.skipTwoBytes();
        trace.push_back(traceLine("code", found, file.position(), file.eof()));
    }
    return trace;
}
