#pragma once

#include <cstddef>
#include <cstring>
#include <utility>

namespace loadfile {

// Sixteen characters side by side. GCC and Clang turn the operations on these into the
// vector instructions of whatever processor they build for.
using Lanes = unsigned char __attribute__((vector_size(16)));
// What comparing lanes gives: every bit set in the lanes that agree.
using Agreement = decltype(std::declval<Lanes>() == std::declval<Lanes>());
inline constexpr std::size_t LaneCount = sizeof(Lanes);

inline Lanes lanesAt(const char *characters) {
    Lanes lanes;
    std::memcpy(&lanes, characters, sizeof lanes);
    return lanes;
}

} // namespace loadfile
