#pragma once

#include <QString>

#include <string_view>

namespace platform {

// Bytes of a file as the text a control shows: one character each, through Latin-1.
QString latin1Text(std::string_view bytes);

} // namespace platform
