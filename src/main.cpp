/*
 * Hands control to controls::run, whose callback shows the SelDev page.
 */
#include "controls/startup.h"
#include "forms/seldev.h"

int main(int argc, char *argv[]) {
    return controls::run(argc, argv, [] { forms::SelDev::instance().Show(); });
}
