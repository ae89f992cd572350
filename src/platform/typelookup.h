#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The types of the files at the paths, links followed, as far as they answer by the
// deadline: a look-up on a share whose server has gone waits for as long as it does
// not answer, so the look-ups run on threads of their own and the caller waits for
// them no longer. A path that has not answered has no type; nor has one whose earlier
// look-up is still waiting, which is not asked again.
std::vector<std::optional<std::filesystem::file_type>>
lookUpTypes(const std::vector<std::string> &paths, std::chrono::steady_clock::time_point deadline);

} // namespace platform
