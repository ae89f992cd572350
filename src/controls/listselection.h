#pragma once

class QListWidget;

namespace controls {

// The selected entry of a list of one selection; -1 when none is. Qt's current
// entry is not it: Qt makes the first entry current, unselected, when a list
// without one gets the focus.
int selectedRow(const QListWidget &list);

// Selects the entry at the index; -1 selects none.
void selectRow(QListWidget &list, int index);

} // namespace controls
