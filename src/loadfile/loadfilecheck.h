#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace loadfile {

enum class CheckOutcome { Missing, NotOpened, ReadFailed, MarkerMissing, Ok };

// Reads the revision block of the load file at path, at most limit characters, into
// revision, which only Ok changes: a read that fails part-way (ReadFailed) leaves it too.
// onOutcome runs as soon as the outcome is known, while the file is still open (the file
// page's Next hands over to the next page there); the file is closed after it.
CheckOutcome loadFileCheck(const std::string &path, std::size_t limit, std::string &revision,
                           const std::function<void(CheckOutcome)> &onOutcome = {});

} // namespace loadfile
