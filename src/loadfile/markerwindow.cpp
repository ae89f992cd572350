#include "loadfile/markerwindow.h"

#include <algorithm>
#include <cstring>

namespace loadfile {

namespace {

char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isLetter(char c) {
    return fold(c) >= 'a' && fold(c) <= 'z';
}

} // namespace

MarkerWindow::MarkerWindow(std::string_view marker)
    : m_marker(marker.size(), '\0')
    , m_borders(marker.size(), 0) {
    std::transform(marker.begin(), marker.end(), m_marker.begin(), fold);
    // m_borders[i]: the longest start of the marker that also ends its first i + 1 characters.
    std::size_t border = 0;
    for (std::size_t i = 1; i < m_marker.size(); ++i) {
        while (border > 0 && m_marker[i] != m_marker[border]) {
            border = m_borders[border - 1];
        }
        if (m_marker[i] == m_marker[border]) {
            ++border;
        }
        m_borders[i] = border;
    }
}

std::size_t MarkerWindow::push(std::string_view characters) {
    std::size_t taken = 0;
    while (!matches() && taken < characters.size()) {
        if (m_matched == 0) {
            taken = findStart(characters, taken);
            if (taken == characters.size()) {
                break;
            }
        }
        const char c = fold(characters[taken++]);
        while (m_matched > 0 && m_marker[m_matched] != c) {
            m_matched = m_borders[m_matched - 1];
        }
        if (m_marker[m_matched] == c) {
            ++m_matched;
        }
    }
    return taken;
}

std::size_t MarkerWindow::findStart(std::string_view characters, std::size_t from) const {
    const char first = m_marker.front();
    if (!isLetter(first)) {
        const void *found = std::memchr(characters.data() + from, first, characters.size() - from);
        return found == nullptr
                   ? characters.size()
                   : static_cast<std::size_t>(static_cast<const char *>(found) - characters.data());
    }
    const auto found = std::find_if(characters.begin() + from, characters.end(),
                                    [first](char c) { return fold(c) == first; });
    return static_cast<std::size_t>(found - characters.begin());
}

} // namespace loadfile
