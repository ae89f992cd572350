#include "loadfile/lineends.h"

#include "loadfile/lanes.h"

namespace loadfile {

namespace {

bool endsLine(char c, char before) {
    return c == '\r' || (c == '\n' && before != '\r');
}

// How many rows of sixteen are counted lane by lane before the lanes are added up: a lane
// holds no more than 127.
constexpr int RowsPerSum = 127;

} // namespace

// Sixteen characters at a time, each held against the one before it.
std::size_t lineEnds(std::string_view characters, char before) {
    if (characters.empty()) {
        return 0;
    }
    const char *text = characters.data();
    std::size_t count = endsLine(text[0], before);
    std::size_t place = 1;
    while (place + LaneCount <= characters.size()) {
        Agreement sums{};
        for (int row = 0; row < RowsPerSum && place + LaneCount <= characters.size();
             ++row, place += LaneCount) {
            const Lanes here = lanesAt(text + place);
            const Lanes previous = lanesAt(text + place - 1);
            sums -= (here == '\r') | ((here == '\n') & (previous != '\r'));
        }
        for (std::size_t lane = 0; lane < LaneCount; ++lane) {
            count += static_cast<std::size_t>(sums[lane]);
        }
    }
    for (; place < characters.size(); ++place) {
        count += endsLine(text[place], text[place - 1]);
    }
    return count;
}

} // namespace loadfile
