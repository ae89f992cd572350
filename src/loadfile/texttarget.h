#pragma once

#include <string>
#include <string_view>

namespace loadfile {

// Where a collection puts the characters it reads: the text of a text box, or a text
// held by the caller. One character per byte read, in the file's own letters.
class TextTarget {
public:
    virtual ~TextTarget() = default;

    virtual std::string text() const = 0;
    virtual void setText(const std::string &text) = 0;

    // Must leave the same text as reading it back and setting it followed by characters.
    virtual void append(std::string_view characters) { setText(text().append(characters)); }
};

} // namespace loadfile
