#pragma once

#include "loadfile/texttarget.h"

namespace platform {
class TextBox;
}

namespace loadfile {

// A text box as the target of a collection: each byte is one character of
// its Text, through Latin-1 both ways, so that the text read back has as many
// characters as bytes were read.
class TextBoxTarget : public TextTarget {
public:
    explicit TextBoxTarget(platform::TextBox &box)
        : m_box(box) {}

    std::string text() const override;
    void setText(const std::string &text) override;
    void append(std::string_view characters) override;

private:
    platform::TextBox &m_box;
};

} // namespace loadfile
