#pragma once

#include "forms/messageform.h"

namespace forms {

// The message form for a QOR Corvex that did not answer its command in time.
class Program_NoReply : public MessageFormOf<Program_NoReply> {
public:
    Program_NoReply();
};

} // namespace forms
