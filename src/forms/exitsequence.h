#pragma once

namespace forms {

// What must know all four pages, kept above them so that the page frame knows none.

// Unloads SelDev, SelFile, SelCom and Program, in this order.
void unloadPages();

// EXIT on any page: the four pages unloaded, then the program ends at once.
void exitSequence();

// A signal that ends the session (logout, the terminal closed, Ctrl+C): the port closed,
// and Qt's lock file of it with it, then the program ends by that signal.
void endSignalSequence(int signal);

} // namespace forms
