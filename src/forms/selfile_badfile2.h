#pragma once

#include "forms/messageform.h"

namespace forms {

// The message form for a load file without the section marker looked for.
class SelFile_BadFile2 : public MessageFormOf<SelFile_BadFile2> {
public:
    SelFile_BadFile2();
};

} // namespace forms
