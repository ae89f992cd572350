#pragma once

#include "loadfile/texttarget.h"

#include <string>
#include <string_view>
#include <utility>

namespace loadfile {

// A text held by the caller, such as the command text of the programming run.
class StringTarget : public TextTarget {
public:
    StringTarget() = default;
    explicit StringTarget(std::string text)
        : m_text(std::move(text)) {}

    std::string text() const override { return m_text; }
    void setText(const std::string &text) override { m_text = text; }
    void append(std::string_view characters) override { m_text.append(characters); }

private:
    std::string m_text;
};

} // namespace loadfile
