#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace platform {

struct FolderEntry {
    // The name as the file system holds it (see filesystemnames.h).
    QString name;
    QString shown;
};

enum class EntryKind { RegularFile, Folder };

// The entries of one kind in a folder that are not hidden (a name starting with "."),
// links followed, sorted by the shown name without regard to case, then with it;
// nothing when the folder cannot be read.
std::optional<std::vector<FolderEntry>> readFolder(const QString &folder, EntryKind kind);

} // namespace platform
