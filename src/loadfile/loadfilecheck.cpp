#include "loadfile/loadfilecheck.h"

#include "loadfile/loadfilereader.h"
#include "platform/binaryfile.h"

namespace loadfile {

namespace {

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
    if (!markerScan(file, markers::Revision)) {
        return CheckOutcome::MarkerMissing;
    }
    skipTwoBytes(file);
    for (TextTarget *target : targets) {
        target->setText({});
    }
    sectionCollection(file, markers::RevisionEnd, targets, limit);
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
