#pragma once

#include "loadfile/texttarget.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

namespace loadfile {

enum class CheckOutcome { Missing, NotOpened, MarkerMissing, Ok };

// Reads the revision block of the load file at path into the targets, which are
// emptied in the order given once "<REVISION>" has been found; the limit is measured on
// the first. The targets are untouched on every outcome but Ok. onOutcome runs as soon as
// the outcome is known, while the file is still open (the file page's Next hands over to
// the next page there); the file is closed after it.
CheckOutcome loadFileCheck(const std::string &path, std::initializer_list<TextTarget *> targets,
                           std::size_t limit,
                           const std::function<void(CheckOutcome)> &onOutcome = {});

} // namespace loadfile
