#pragma once

#include "platform/twips.h"

#include <QListWidget>

#include <functional>

namespace platform {

// The file list: the regular, non-hidden files of a folder whose names match
// the pattern, sorted by name.
class FileListBox : public QListWidget {
public:
    FileListBox(QWidget *form, const QString &name, const TwipsRect &place, float fontPoints);

    const QString &Path() const { return m_path; }
    void setPath(const QString &folder);
    const QString &Pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);
    // The selected entry's name; empty when none is selected.
    QString FileName() const;
    int ListIndex() const { return currentRow(); }
    // Selecting an entry raises Click; -1 selects none.
    void setListIndex(int index);
    int ListCount() const { return count(); }
    QString List(int index) const;
    void Refresh();

    std::function<void()> Click;

private:
    void raiseClick();

    QString m_path;
    QString m_pattern;
    bool m_pressChangedRow = false;
};

// Whether a file name matches a pattern of masks separated by ";", with "*"
// and "?", without regard to case.
bool matchesPattern(const QString &name, const QString &pattern);

} // namespace platform
