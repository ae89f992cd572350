#pragma once

#include "forms/messageform.h"

namespace forms {

// The message form for a port scan that opened no port.
class SelCom_NoFreeCom : public MessageFormOf<SelCom_NoFreeCom> {
public:
    SelCom_NoFreeCom();
};

} // namespace forms
