#pragma once

#include "loadfile/texttarget.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

namespace loadfile {

enum class CheckOutcome { Missing, NotOpened, ReadFailed, MarkerMissing, Ok };

// Reads the revision block of the load file at path, at most limit characters, and on Ok
// sets each target to it, in the order given. The targets are untouched on every other
// outcome, a read that fails part-way (ReadFailed) included. onOutcome runs as soon as the
// outcome is known, while the file is still open (the file page's Next hands over to the
// next page there); the file is closed after it.
CheckOutcome loadFileCheck(const std::string &path, std::initializer_list<TextTarget *> targets,
                           std::size_t limit,
                           const std::function<void(CheckOutcome)> &onOutcome = {});

} // namespace loadfile
