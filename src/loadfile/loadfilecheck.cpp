/*
 * Checks a load file by reading its revision block: the open, the section read and their failures
 * fold into one CheckOutcome, which the caller's callback sees while the file is still open.
 */
#include "loadfile/loadfilecheck.h"

#include "loadfile/loadfilereader.h"
#include "platform/binaryfile.h"
#include "platform/error.h"

#include <optional>

namespace loadfile {

namespace {

CheckOutcome readRevisionBlock(platform::BinaryFile &file, const std::string &path,
                               std::size_t limit, std::string &revision) {
    switch (loadFileOpen(file, path)) {
    case OpenOutcome::Missing:
        return CheckOutcome::Missing;
    case OpenOutcome::NotOpened:
        return CheckOutcome::NotOpened;
    case OpenOutcome::Opened:
        break;
    }
    std::optional<std::string> block;
    // A read error thrown inside the section read becomes ReadFailed, so revision keeps its old
    // text.
    if (platform::attempt([&] { block = readSection(file, sections::Revision, limit); })) {
        return CheckOutcome::ReadFailed;
    }
    if (!block) {
        return CheckOutcome::MarkerMissing;
    }
    revision = *block;
    return CheckOutcome::Ok;
}

} // namespace

CheckOutcome loadFileCheck(const std::string &path, std::size_t limit, std::string &revision,
                           const std::function<void(CheckOutcome)> &onOutcome) {
    // Declared here rather than in readRevisionBlock, so the file stays open while onOutcome runs.
    platform::BinaryFile file;
    const CheckOutcome outcome = readRevisionBlock(file, path, limit, revision);
    if (onOutcome) {
        onOutcome(outcome);
    }
    file.close();
    return outcome;
}

} // namespace loadfile
