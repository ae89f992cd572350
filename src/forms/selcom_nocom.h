#pragma once

#include "forms/messageform.h"

namespace forms {

// The message form for the port page's Next with no port selected.
class SelCom_NoCom : public MessageFormOf<SelCom_NoCom> {
public:
    SelCom_NoCom();
};

} // namespace forms
