#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace loadfile {

// The last characters read, as many as the marker has, compared with the marker
// without regard to case (ASCII letters). It is kept as the length of the longest start
// of the marker that ends what was read, which answers the same question with one step
// per character and lets runs that cannot start the marker be passed over at once.
class MarkerWindow {
public:
    explicit MarkerWindow(std::string_view marker);

    // Takes characters in order until the window equals the marker; returns how many
    // it took.
    std::size_t push(std::string_view characters);
    bool matches() const { return m_matched == m_marker.size(); }

private:
    std::size_t findStart(std::string_view characters, std::size_t from) const;

    std::string m_marker;
    std::vector<std::size_t> m_borders;
    std::size_t m_matched = 0;
};

} // namespace loadfile
