#pragma once

namespace forms {

// What must know all four pages, kept above them so that the page frame knows none.

// Unloads SelDev, SelFile, SelCom and Program, in this order.
void unloadPages();

// EXIT on any page: the four pages unloaded, then the program ends at once.
void exitSequence();

} // namespace forms
