#pragma once

#include "controls/twips.h"
#include "platform/folderentries.h"

#include <QHash>
#include <QListWidget>

#include <functional>
#include <vector>

namespace controls {

// The folder list: the path from the root down to the current folder, then its
// sub-folders. Choosing one (double click or Enter) moves there. Path holds the
// names as the file system does (filesystemnames.h).
class DirListBox : public QListWidget {
public:
    DirListBox(QWidget *form, const QString &name, const TwipsRect &place, float fontPoints);

    const QString &Path() const { return m_path; }
    // Moves to a folder, or given a drive entry, to the folder last shown on
    // that drive (else its root). Throws platform::Error when the folder cannot
    // be read; raises Change when the path changes.
    void setPath(const QString &pathOrDrive);

    std::function<void()> Change;

private:
    void list(const QString &folder, const std::vector<platform::FolderEntry> &subFolders);
    void choose(QListWidgetItem *item);

    QString m_path;
    QHash<QString, QString> m_lastOnDrive;
};

} // namespace controls
