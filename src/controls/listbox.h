#pragma once

#include "controls/listselection.h"
#include "controls/twips.h"

#include <QListWidget>

#include <cstdint>

namespace controls {

// A list box of one selection, not sorted, with a whole number per entry.
class ListBox : public QListWidget {
public:
    ListBox(QWidget *form, const QString &name, const TwipsRect &place, float fontPoints);

    void Clear();
    void AddItem(const QString &item);
    int NewIndex() const { return m_newIndex; }
    std::int32_t ItemData(int index) const;
    void setItemData(int index, std::int32_t value);
    QString List(int index) const;
    int ListCount() const { return count(); }
    int ListIndex() const { return selectedRow(*this); }
    void setListIndex(int index);

private:
    QListWidgetItem *entry(int index) const;

    int m_newIndex = -1;
};

} // namespace controls
