#pragma once

#include "loadfile/loadfilecheck.h"
#include "loadfile/loadfilereader.h"
#include "loadfile/stringtarget.h"
#include "platform/binaryfile.h"
#include "support/naiveloadfile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the four readers get from one load file, step by step, as lines to compare: the
// revision block of the file page and of its Next, the device setup block, the command
// string block with the code section after it, and the code section of the first device.

inline std::string traceLine(std::string_view step, bool found, std::int64_t position, bool eof,
                             const std::vector<std::string> &texts = {}) {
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

    StringTarget fileInfo("before");
    const CheckOutcome filePage = loadFileCheck(path, {&fileInfo}, RevisionLimit);
    trace.push_back("file page " + std::to_string(static_cast<int>(filePage)) + " [" +
                    fileInfo.text() + "]");

    StringTarget selCom("before");
    StringTarget program("before");
    const CheckOutcome next = loadFileCheck(path, {&selCom, &program}, PassedRevisionLimit);
    trace.push_back("next " + std::to_string(static_cast<int>(next)) + " [" + selCom.text() +
                    "] [" + program.text() + "]");

    {
        platform::BinaryFile file;
        if (loadFileOpen(file, path) != OpenOutcome::Opened) {
            trace.push_back("not opened");
            return trace;
        }
        const bool found = markerScan(file, markers::DeviceSetup);
        StringTarget devSetup;
        bool cut = false;
        if (found) {
            skipTwoBytes(file);
            sectionCollection(file, markers::EndDeviceSetup, {&devSetup});
            cut = endCut(devSetup, DeviceSetupCut);
        }
        trace.push_back(traceLine(cut ? "device setup cut" : "device setup", found, file.position(),
                                  file.eof(), {devSetup.text()}));
    }
    {
        platform::BinaryFile file;
        loadFileOpen(file, path);
        const bool found = markerScan(file, markers::CommandString);
        StringTarget command;
        bool cut = false;
        if (found) {
            skipTwoBytes(file);
            command.setText({});
            sectionCollection(file, markers::EndCommandString, {&command});
            cut = endCut(command, CommandStringCut);
            const bool code = markerScan(file, markers::Code);
            skipTwoBytes(file);
            trace.push_back(traceLine("code after command", code, file.position(), file.eof()));
        }
        trace.push_back(traceLine(cut ? "command cut" : "command", found, file.position(),
                                  file.eof(), {command.text()}));
    }
    {
        platform::BinaryFile file;
        loadFileOpen(file, path);
        const bool found = markerScan(file, markers::Code);
        skipTwoBytes(file);
        trace.push_back(traceLine("code", found, file.position(), file.eof()));
    }
    return trace;
}

inline std::vector<std::string> naiveLoadFileTrace(std::string_view bytes) {
    using namespace loadfile;
    std::vector<std::string> trace;

    const auto revision = [bytes](std::size_t limit, const std::vector<std::string *> &targets) {
        NaiveLoadFile file(bytes);
        if (!file.markerScan(markers::Revision)) {
            return static_cast<int>(CheckOutcome::MarkerMissing);
        }
        file.skipTwoBytes();
        for (std::string *target : targets) {
            target->clear();
        }
        file.sectionCollection(markers::RevisionEnd, targets, limit);
        return static_cast<int>(CheckOutcome::Ok);
    };
    std::string fileInfo = "before";
    const int filePage = revision(RevisionLimit, {&fileInfo});
    trace.push_back("file page " + std::to_string(filePage) + " [" + fileInfo + "]");

    std::string selCom = "before";
    std::string program = "before";
    const int next = revision(PassedRevisionLimit, {&selCom, &program});
    trace.push_back("next " + std::to_string(next) + " [" + selCom + "] [" + program + "]");

    {
        NaiveLoadFile file(bytes);
        const bool found = file.markerScan(markers::DeviceSetup);
        std::string devSetup;
        bool cut = false;
        if (found) {
            file.skipTwoBytes();
            file.sectionCollection(markers::EndDeviceSetup, {&devSetup});
            cut = NaiveLoadFile::endCut(devSetup, DeviceSetupCut);
        }
        trace.push_back(traceLine(cut ? "device setup cut" : "device setup", found, file.position(),
                                  file.eof(), {devSetup}));
    }
    {
        NaiveLoadFile file(bytes);
        const bool found = file.markerScan(markers::CommandString);
        std::string command;
        bool cut = false;
        if (found) {
            file.skipTwoBytes();
            file.sectionCollection(markers::EndCommandString, {&command});
            cut = NaiveLoadFile::endCut(command, CommandStringCut);
            const bool code = file.markerScan(markers::Code);
            file.skipTwoBytes();
            trace.push_back(traceLine("code after command", code, file.position(), file.eof()));
        }
        trace.push_back(traceLine(cut ? "command cut" : "command", found, file.position(),
                                  file.eof(), {command}));
    }
    {
        NaiveLoadFile file(bytes);
        const bool found = file.markerScan(markers::Code);
        file.skipTwoBytes();
        trace.push_back(traceLine("code", found, file.position(), file.eof()));
    }
    return trace;
}
