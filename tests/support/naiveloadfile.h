/*
 * Reads bytes in memory one at a time and keeps the last few read as a window the length of the
 * marker sought, comparing window and marker without regard to ASCII case. markerScan stops just
 * after the marker's last byte, and skipTwoBytes then passes two more. sectionCollection appends
 * every byte read, its end marker included, to each target until the end marker, the end of the
 * bytes or the limit. Position and eof persist in the object, so each call goes on where the last
 * one stopped.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The load-file reader done the slow way, one byte per read with the marker window kept
// as a string, over bytes in memory. The real reader must give the same texts, positions
// and end-of-file states.
class NaiveLoadFile {
public:
    explicit NaiveLoadFile(std::string_view bytes)
        : m_bytes(bytes) {}

    bool markerScan(std::string_view marker) {
        std::string window;
        // For marker "ab" over "xAb", the window goes "x", "xA", "Ab" and matches at position 3.
        // The empty starting window never matches a non-empty marker.
        while (!sameLetters(window, marker) && !m_eof) {
            std::string buffer(1, ' ');
            read(buffer);
            slide(window, buffer, marker.size());
        }
        return !m_eof;
    }

    void skipTwoBytes() {
        std::string buffer(2, ' ');
        read(buffer);
    }

    void sectionCollection(std::string_view endMarker, const std::vector<std::string *> &targets,
                           std::optional<std::size_t> limit = std::nullopt) {
        std::string window;
        while (!sameLetters(window, endMarker) && !m_eof &&
               (!limit || targets.front()->size() < *limit)) {
            std::string buffer(1, ' ');
            read(buffer);
            slide(window, buffer, endMarker.size());
            for (std::string *target : targets) {
                *target += buffer;
            }
        }
    }

    // For example, "abcEND" with count 3 becomes "abc". A shorter text is left as it was and the
    // result is false.
    static bool endCut(std::string &text, std::size_t count) {
        if (text.size() < count) {
            return false;
        }
        text.resize(text.size() - count);
        return true;
    }

    std::size_t position() const { return m_position; }
    bool eof() const { return m_eof; }

private:
    void read(std::string &buffer) {
        for (char &c : buffer) {
            // eof is set only when a read asks for a byte past the end, not when the last byte is
            // read. Unfilled characters stay spaces, and sectionCollection appends them. So a
            // two-byte skip with one byte left reads that byte, leaves a space and sets eof.
            if (m_position == m_bytes.size()) {
                m_eof = true;
                return;
            }
            c = m_bytes[m_position++];
        }
    }

    static void slide(std::string &window, const std::string &buffer, std::size_t size) {
        window += buffer;
        if (window.size() > size) {
            window.erase(0, window.size() - size);
        }
    }

    // Lowers A to Z by adding 32, the distance between the ASCII cases, and leaves every other
    // byte as it is.
    static char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

    static bool sameLetters(std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](char x, char y) { return fold(x) == fold(y); });
    }

    std::string_view m_bytes;
    std::size_t m_position = 0;
    bool m_eof = false;
};
