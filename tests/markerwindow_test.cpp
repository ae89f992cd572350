#include "loadfile/markerwindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <string_view>

using loadfile::MarkerWindow;

namespace {

// Where the first match ends, found by comparing at every place, or npos.
std::size_t firstMatchEnd(std::string_view text, std::string_view marker) {
    const auto equalFolded = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    const auto found =
        std::search(text.begin(), text.end(), marker.begin(), marker.end(), equalFolded);
    return found == text.end() ? std::string_view::npos
                               : static_cast<std::size_t>(found - text.begin()) + marker.size();
}

struct MarkerCase {
    std::string marker;
    // The characters the texts are made of: the marker's in both cases, and those a
    // careless comparison of cases would take for them.
    std::string characters;
};

class MarkerWindowTest : public testing::TestWithParam<MarkerCase> {};

} // namespace

// The characters come in pieces of every size, so that matches straddle the pieces in
// every way and fall on every place of the sixteen-character rows.
TEST_P(MarkerWindowTest, FindsTheFirstMatchHoweverTheTextIsCut) {
    const MarkerCase &c = GetParam();
    std::mt19937 random(31);
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 400, ' ');
        for (char &character : text) {
            character = c.characters[random() % c.characters.size()];
        }
        if (random() % 2 == 0) {
            text.insert(random() % (text.size() + 1), c.marker);
        }
        const std::size_t expected = firstMatchEnd(text, c.marker);
        SCOPED_TRACE("round " + std::to_string(round) + " in " + text);

        MarkerWindow window(c.marker);
        std::size_t taken = 0;
        for (std::size_t from = 0; from < text.size();) {
            const std::size_t size = std::min<std::size_t>(
                random() % 3 == 0 ? random() % c.marker.size() : random() % 200,
                text.size() - from);
            taken += window.push(std::string_view(text).substr(from, size));
            from += size;
            ASSERT_EQ(taken, std::min(from, expected));
            ASSERT_EQ(window.matches(), expected <= from);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Markers, MarkerWindowTest,
                         testing::Values(MarkerCase{"<CODE>", "<>cCoOdDeE\r\n:0"},
                                         MarkerCase{"<END COMMAND STRING>",
                                                    "<> eEnNdDcCoOmMaAsStTrRiIgG"},
                                         MarkerCase{"aab", "aAb<"}, MarkerCase{"abab", "aAbB"},
                                         MarkerCase{"AbA", "aAbB<"}, MarkerCase{"aaaa", "aAb"},
                                         MarkerCase{"b<b<a", "bB<a"}, MarkerCase{"x", "xXyY"},
                                         MarkerCase{"@[z", "@`[{zZ"}));
