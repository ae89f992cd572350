#pragma once

#include "forms/messageform.h"

namespace forms {

// The message form for the file page's Next with no file selected.
class SelFile_NoFile : public MessageFormOf<SelFile_NoFile> {
public:
    SelFile_NoFile();
};

} // namespace forms
