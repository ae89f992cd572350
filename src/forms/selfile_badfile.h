#pragma once

#include "forms/messageform.h"

namespace forms {

// The message form for a load file that is missing, cannot be opened or fails to read.
class SelFile_BadFile : public MessageFormOf<SelFile_BadFile> {
public:
    SelFile_BadFile();
};

} // namespace forms
