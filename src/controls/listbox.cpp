/*
 * Wraps a list of one selection in which each entry carries a 32-bit number in Qt::UserRole.
 * NewIndex holds the row last added, count minus one, until Clear resets it to -1.
 */
#include "controls/listbox.h"

#include "controls/controllook.h"
#include "platform/error.h"

namespace controls {

ListBox::ListBox(QWidget *form, const QString &name, const TwipsRect &place, float fontPoints)
    : QListWidget(form) {
    placeControl(*this, name, place, fontPoints);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ListBox::Clear() {
    clear();
    m_newIndex = -1;
}

void ListBox::AddItem(const QString &item) {
    addItem(item);
    m_newIndex = count() - 1;
}

// Every indexed read and write goes through here, so an index outside 0 to count minus 1 throws
// InvalidIndex instead of reaching a null item.
QListWidgetItem *ListBox::entry(int index) const {
    QListWidgetItem *found = item(index);
    if (found == nullptr) {
        throw platform::Error(platform::errors::InvalidIndex,
                              QStringLiteral("Invalid property array index"));
    }
    return found;
}

std::int32_t ListBox::ItemData(int index) const {
    // An entry never given a number reads as 0, since an unset role converts to 0.
    return entry(index)->data(Qt::UserRole).toInt();
}

void ListBox::setItemData(int index, std::int32_t value) {
    entry(index)->setData(Qt::UserRole, value);
}

QString ListBox::List(int index) const {
    return entry(index)->text();
}

void ListBox::setListIndex(int index) {
    selectRow(*this, index);
}

} // namespace controls
