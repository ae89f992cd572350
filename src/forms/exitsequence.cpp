#include "forms/exitsequence.h"

#include "controls/programend.h"
#include "forms/program.h"
#include "forms/selcom.h"
#include "forms/seldev.h"
#include "forms/selfile.h"
#include "platform/endsignals.h"

namespace forms {

void unloadPages() {
    SelDev::Unload();
    SelFile::Unload();
    SelCom::Unload();
    Program::Unload();
}

void exitSequence() {
    unloadPages();
    controls::endProgram();
}

// The signal mostly comes while a programming run waits inside the programming page. The
// pages stay as they are: the process ends here and never returns into the run, so no
// further chunk goes out.
void endSignalSequence(int signal) {
    if (Program::isLoaded()) {
        Program::instance().MSComm1.setPortOpen(false);
    }
    platform::endBySignal(signal);
}

} // namespace forms
