/*
 * Reads and sets the selection of a list rather than Qt's current row.
 */
#include "controls/listselection.h"

#include <QListWidget>

namespace controls {

int selectedRow(const QListWidget &list) {
    const QList<QListWidgetItem *> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

void selectRow(QListWidget &list, int index) {
    list.setCurrentRow(index);
    // Setting the current row to -1 is not relied on to clear the selection, so the selection is
    // cleared here.
    if (index < 0) {
        list.clearSelection();
    }
}

} // namespace controls
