#pragma once

#include "controls/listselection.h"
#include "controls/twips.h"

#include <QListWidget>
#include <QRegularExpression>

#include <functional>
#include <vector>

namespace controls {

// The file list: the regular, non-hidden files of a folder whose names match
// the pattern, sorted by name; only those names are looked up (readFolder).
// Path, FileName and List hold names as the file system does
// (filesystemnames.h); the entries show them as shownName does.
class FileListBox : public QListWidget {
public:
    FileListBox(QWidget *form, const QString &name, const TwipsRect &place, float fontPoints);

    const QString &Path() const { return m_path; }
    void setPath(const QString &folder);
    const QString &Pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);
    // The selected entry's name; empty when none is selected.
    QString FileName() const;
    int ListIndex() const { return selectedRow(*this); }
    // Selecting an entry raises Click, also the entry already selected; -1
    // selects none and raises nothing.
    void setListIndex(int index);
    int ListCount() const { return count(); }
    // The name of the entry at the index; empty when there is none.
    QString List(int index) const;
    void Refresh();

    // An entry clicked (also the one already selected), or selected with the
    // keyboard.
    std::function<void()> Click;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void notePress(QPointF position);
    void raiseClick();

    QString m_path;
    QString m_pattern;
    // From a press on the list until its last button is up. A press on an
    // entry, or a drag that changes the selection, raises Click once at the
    // release, for the entry the selection ends on.
    bool m_pressed = false;
    bool m_clickDue = false;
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

} // namespace controls
