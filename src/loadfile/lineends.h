#pragma once

#include <cstddef>
#include <string_view>

namespace loadfile {

// The line ends among the characters as a text box shows them: "\r\n" is one, and so is
// a "\r" or a "\n" alone. `before` is the character read just before them, so that a
// "\r\n" split between two pieces of a text counts once, at its "\r".
std::size_t lineEnds(std::string_view characters, char before);

} // namespace loadfile
