#include "loadfile/markerwindow.h"

#include "loadfile/lanes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace loadfile {

namespace {

char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isLetter(char c) {
    return fold(c) >= 'a' && fold(c) <= 'z';
}

bool anyLane(Agreement lanes) {
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// Sets the bit that tells a capital from a small letter, so that one comparison takes
// both; only where the character sought is a letter, since elsewhere that bit matters.
unsigned char caseBit(char c) {
    return isLetter(c) ? 0x20 : 0;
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

// A match begun before these characters ends among the first `tail` of them; any later
// one lies wholly in them and is searched for at once. When there is none, only the last
// `tail` characters can begin the next.
std::size_t MarkerWindow::push(std::string_view characters) {
    if (matches()) {
        return 0;
    }
    const std::size_t tail = m_marker.size() - 1;
    const std::size_t straddling = std::min(characters.size(), tail);
    for (std::size_t taken = 0; taken < straddling;) {
        step(characters[taken++]);
        if (matches()) {
            return taken;
        }
    }
    if (characters.size() == straddling) {
        return straddling;
    }
    const std::size_t start = find(characters);
    if (start != std::string_view::npos) {
        m_matched = m_marker.size();
        return start + m_marker.size();
    }
    m_matched = 0;
    for (const char c : characters.substr(characters.size() - tail)) {
        step(c);
    }
    return characters.size();
}

void MarkerWindow::step(char c) {
    c = fold(c);
    while (m_matched > 0 && m_marker[m_matched] != c) {
        m_matched = m_borders[m_matched - 1];
    }
    if (m_marker[m_matched] == c) {
        ++m_matched;
    }
}

// Sixteen places at a time are held against the first and the last character of the
// marker, four rows of sixteen at once since both agree rarely; only a stretch where they
// do is compared place by place.
std::size_t MarkerWindow::find(std::string_view characters) const {
    const std::size_t length = m_marker.size();
    const auto isAt = [&](std::size_t start) {
        return std::equal(m_marker.begin(), m_marker.end(), characters.begin() + start,
                          [](char wanted, char c) { return wanted == fold(c); });
    };
    const unsigned char first = m_marker.front();
    const unsigned char last = m_marker.back();
    const unsigned char firstCase = caseBit(first);
    const unsigned char lastCase = caseBit(last);
    const auto candidatesAt = [&](std::size_t start) {
        const char *at = characters.data() + start;
        return ((lanesAt(at) | firstCase) == first) &
               ((lanesAt(at + length - 1) | lastCase) == last);
    };
    constexpr std::size_t Stride = 4 * LaneCount;
    std::size_t start = 0;
    for (; start + length - 1 + Stride <= characters.size(); start += Stride) {
        if (!anyLane(candidatesAt(start) | candidatesAt(start + LaneCount) |
                     candidatesAt(start + 2 * LaneCount) | candidatesAt(start + 3 * LaneCount))) {
            continue;
        }
        for (std::size_t place = start; place < start + Stride; ++place) {
            if (isAt(place)) {
                return place;
            }
        }
    }
    for (; start + length <= characters.size(); ++start) {
        if (isAt(start)) {
            return start;
        }
    }
    return std::string_view::npos;
}

} // namespace loadfile
