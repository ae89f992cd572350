#include "loadfile/lineends.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

using loadfile::lineEnds;

namespace {

// One character at a time, as the text box's own pass over the text goes.
std::size_t lineEndsOneByOne(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            ++count;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        }
    }
    return count;
}

} // namespace

TEST(LineEnds, EachKindCountsOnce) {
    const struct {
        const char *name;
        std::string text;
        char before;
        std::size_t count;
    } cases[] = {
        {"none", "", ' ', 0},
        {"\\r\\n", "\r\n", ' ', 1},
        {"\\n\\r", "\n\r", ' ', 2},
        {"\\r alone", "a\rb", ' ', 1},
        {"\\n alone", "a\nb", ' ', 1},
        {"\\r\\r\\n", "\r\r\n", ' ', 2},
        {"\\n after a \\r of the piece before", "\nab", '\r', 0},
        {"\\r after a \\r of the piece before", "\rab", '\r', 1},
        {"other bytes", std::string("\x0b\x0c\x85\0\x8d", 5), ' ', 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lineEnds(c.text, c.before), c.count);
    }
}

// Texts of line ends and letters, long enough that every lane sum is filled and spilled,
// cut into two pieces at every place: a "\r\n" split between them still counts once.
TEST(LineEnds, AnyCutOfATextGivesTheOneByOneCount) {
    std::mt19937 random(4711);
    const std::string alphabet = "\r\n\ra";
    for (const std::size_t size :
         {std::size_t{40}, std::size_t{127 * 16 + 17}, std::size_t{6000}}) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i) {
            text += alphabet[random() % alphabet.size()];
        }
        const std::string_view whole = text;
        const std::size_t expected = lineEndsOneByOne(whole);
        for (std::size_t cut = 0; cut <= size; ++cut) {
            const std::size_t counted =
                lineEnds(whole.substr(0, cut), ' ') +
                lineEnds(whole.substr(cut), cut == 0 ? ' ' : whole[cut - 1]);
            ASSERT_EQ(counted, expected) << "size " << size << ", cut at " << cut;
        }
    }
}

// A lane counts every row alike: texts of nothing but one kind of line end.
TEST(LineEnds, LongRunsOfOneKind) {
    for (const std::string unit : {"\n", "\r", "\r\n"}) {
        SCOPED_TRACE(unit == "\n" ? "\\n" : unit == "\r" ? "\\r" : "\\r\\n");
        for (const std::size_t units : {std::size_t{1}, std::size_t{17}, std::size_t{100000}}) {
            std::string text;
            for (std::size_t i = 0; i < units; ++i) {
                text += unit;
            }
            EXPECT_EQ(lineEnds(text, ' '), units);
        }
    }
}
