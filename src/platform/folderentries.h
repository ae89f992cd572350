#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

struct FolderEntry {
    // The name as the file system holds it (see filesystemnames.h).
    QString name;
    QString shown;
};

enum class EntryKind { RegularFile, Folder };

// The longest one listing waits on the look-ups of links and of entries whose kind
// the folder does not keep (some file systems keep none).
constexpr std::chrono::milliseconds ListingLookUpBound{500};

// The entries of one kind in a folder that are not hidden (a name starting with ".")
// and whose shown name nameWanted takes, when given; sorted by the shown name without
// regard to case, then with it; nothing when the folder cannot be read. A link is of
// the kind of what it leads to. Only names taken are looked up, and one that has not
// answered within the bound is taken to be of the kind asked for, as it may be.
std::optional<std::vector<FolderEntry>>
readFolder(const QString &folder, EntryKind kind,
           const std::function<bool(const QString &shown)> &nameWanted = {});

} // namespace platform
