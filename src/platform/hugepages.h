#pragma once

#include <cstddef>

namespace platform {

// Buffers of this size and more are worth huge pages: filled a small page at a time, a
// buffer of many megabytes costs more in page faults than in what is written to it.
inline constexpr std::size_t HugePageSize = 2 * 1024 * 1024;

// Asks the system to back the fresh memory of a large buffer with huge pages. Only
// advice: where the system keeps none, the buffer works all the same.
void preferHugePages(void *start, std::size_t size);

} // namespace platform
