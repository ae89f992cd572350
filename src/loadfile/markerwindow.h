#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace loadfile {

// The last characters read, as many as the marker has, compared with the marker
// without regard to case (ASCII letters). It is kept as the length of the longest start
// of the marker that ends what was read, which answers the same question one character
// at a time and carries a match begun in one piece of the text into the next. Within a
// piece the whole marker is searched for at once, since stepping through every false
// start (a load file may hold a "<" every few bytes) would cost more than the search.
class MarkerWindow {
public:
    explicit MarkerWindow(std::string_view marker);

    // Takes characters in order until the window equals the marker; returns how many
    // it took.
    std::size_t push(std::string_view characters);
    bool matches() const { return m_matched == m_marker.size(); }

private:
    void step(char c);
    // Where the marker first lies wholly in the characters, or npos.
    std::size_t find(std::string_view characters) const;

    std::string m_marker;
    std::vector<std::size_t> m_borders;
    std::size_t m_matched = 0;
};

} // namespace loadfile
