/*
 * Joins the four pages for EXIT: it unloads each page's shared instance in a fixed order, then
 * ends the program.
 */
#include "forms/exitsequence.h"

#include "controls/programend.h"
#include "forms/program.h"
#include "forms/selcom.h"
#include "forms/seldev.h"
#include "forms/selfile.h"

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

} // namespace forms
