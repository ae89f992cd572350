/*
 * Unloads the four pages in turn; exitSequence does that first and then ends the program.
 */
#include "shell/wizard.h"

#include "loadfile/selfile.h"
#include "platform/programend.h"
#include "ports/selcom.h"
#include "programming/program.h"
#include "shell/seldev.h"

namespace shell {

void unloadPages() {
    SelDev::Unload();
    loadfile::SelFile::Unload();
    ports::SelCom::Unload();
    programming::Program::Unload();
}

void exitSequence() {
    unloadPages();
    platform::endProgram();
}

} // namespace shell
