#pragma once

#include "forms/messageform.h"

namespace forms {

// The message form for a drive that the folder list cannot read.
class SelFile_BadDrive : public MessageFormOf<SelFile_BadDrive> {
public:
    SelFile_BadDrive();

protected:
    // The drive list goes back to the drive of the folder the file page shows.
    void afterClosing() override;
};

} // namespace forms
