#include "forms/exitsequence.h"

#include "forms/program.h"
#include "forms/selcom.h"
#include "forms/seldev.h"
#include "forms/selfile.h"
#include "platform/programend.h"

namespace forms {

void unloadPages() {
    SelDev::Unload();
    SelFile::Unload();
    SelCom::Unload();
    Program::Unload();
}

void exitSequence() {
    unloadPages();
    platform::endProgram();
}

} // namespace forms
