#include "platform/folderentries.h"

#include "platform/filesystemnames.h"
#include "platform/typelookup.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <dirent.h>

namespace platform {

std::optional<std::vector<FolderEntry>>
readFolder(const QString &folder, EntryKind kind,
           const std::function<bool(const QString &shown)> &nameWanted) {
    const auto deadline = std::chrono::steady_clock::now() + ListingLookUpBound;
    const std::filesystem::path folderPath(bytesOfName(folder).toStdString());
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(folderPath.c_str()), ::closedir);
    if (!listing) {
        return std::nullopt;
    }
    // The kind the folder keeps for each entry decides it without a look-up, which on a
    // link into a share that does not answer would wait as long as the share does.
    const unsigned char kept = kind == EntryKind::Folder ? DT_DIR : DT_REG;
    std::vector<FolderEntry> entries;
    std::vector<FolderEntry> unsure;
    std::vector<std::string> unsurePaths;
    while (const dirent *entry = ::readdir(listing.get())) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        const QString name = nameFromBytes(entry->d_name);
        FolderEntry found{name, shownName(name)};
        if (nameWanted && !nameWanted(found.shown)) {
            continue;
        }
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            unsure.push_back(std::move(found));
            unsurePaths.push_back((folderPath / entry->d_name).native());
        } else if (entry->d_type == kept) {
            entries.push_back(std::move(found));
        }
    }
    const std::filesystem::file_type wanted = kind == EntryKind::Folder
                                                  ? std::filesystem::file_type::directory
                                                  : std::filesystem::file_type::regular;
    const std::vector<std::optional<std::filesystem::file_type>> types =
        lookUpTypes(unsurePaths, deadline);
    for (std::size_t index = 0; index < unsure.size(); ++index) {
        if (types[index].value_or(wanted) == wanted) {
            entries.push_back(std::move(unsure[index]));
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
