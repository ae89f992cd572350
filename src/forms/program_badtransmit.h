#pragma once

#include "forms/messageform.h"

namespace forms {

// The message form for a port that could not be set up, or a write to it that failed.
class Program_BadTransmit : public MessageFormOf<Program_BadTransmit> {
public:
    Program_BadTransmit();
};

} // namespace forms
