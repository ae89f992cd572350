#pragma once

#include "platform/twips.h"

#include <QListWidget>
#include <QRegularExpression>

#include <functional>
#include <vector>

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

// A pattern of masks separated by ";", with "*" and "?", matched against file
// names without regard to case.
class FileMask {
public:
    explicit FileMask(const QString &pattern);
    bool matches(const QString &name) const;

private:
    std::vector<QRegularExpression> m_masks;
};

} // namespace platform
