#include "platform/folderentries.h"

#include "platform/filesystemnames.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace platform {

std::optional<std::vector<FolderEntry>> readFolder(const QString &folder, EntryKind kind) {
    std::error_code failed;
    std::filesystem::directory_iterator entry(bytesOfName(folder).toStdString(), failed);
    if (failed) {
        return std::nullopt;
    }
    std::vector<FolderEntry> entries;
    for (const std::filesystem::directory_iterator end; !failed && entry != end;
         entry.increment(failed)) {
        const std::string bytes = entry->path().filename().native();
        std::error_code unknown;
        const bool wanted = kind == EntryKind::Folder ? entry->is_directory(unknown)
                                                      : entry->is_regular_file(unknown);
        if (!bytes.starts_with('.') && wanted) {
            const QString name = nameFromBytes(bytes);
            entries.push_back({name, shownName(name)});
        }
    }
    // The names break ties between shown names alike, so the order never depends on the folder's.
    std::sort(entries.begin(), entries.end(), [](const FolderEntry &a, const FolderEntry &b) {
        const int folded = a.shown.compare(b.shown, Qt::CaseInsensitive);
        if (folded != 0) {
            return folded < 0;
        }
        return a.shown != b.shown ? a.shown < b.shown : a.name < b.name;
    });
    return entries;
}

} // namespace platform
