#include "loadfile/loadfilecheck.h"

#include "loadfile/loadfilereader.h"
#include "loadfile/stringtarget.h"
#include "platform/binaryfile.h"
#include "platform/error.h"

namespace loadfile {

namespace {

// Every target would be emptied and get the same characters, the limit measured on the
// first: one collection gives them all.
CheckOutcome readRevisionBlock(platform::BinaryFile &file, const std::string &path,
                               std::initializer_list<TextTarget *> targets, std::size_t limit) {
    switch (loadFileOpen(file, path)) {
    case OpenOutcome::Missing:
        return CheckOutcome::Missing;
    case OpenOutcome::NotOpened:
        return CheckOutcome::NotOpened;
    case OpenOutcome::Opened:
        break;
    }
    bool found = false;
    StringTarget block;
    if (platform::attempt([&] {
            found = markerScan(file, markers::Revision);
            if (found) {
                skipTwoBytes(file);
                sectionCollection(file, markers::RevisionEnd, {&block}, limit);
            }
        })) {
        return CheckOutcome::ReadFailed;
    }
    if (!found) {
        return CheckOutcome::MarkerMissing;
    }
    for (TextTarget *target : targets) {
        target->setText(block.text());
    }
    return CheckOutcome::Ok;
}

} // namespace

CheckOutcome loadFileCheck(const std::string &path, std::initializer_list<TextTarget *> targets,
                           std::size_t limit, const std::function<void(CheckOutcome)> &onOutcome) {
    platform::BinaryFile file;
    const CheckOutcome outcome = readRevisionBlock(file, path, targets, limit);
    if (onOutcome) {
        onOutcome(outcome);
    }
    file.close();
    return outcome;
}

} // namespace loadfile
