#pragma once

#include <QString>

#include <vector>

namespace platform {

// A drive is a mounted file system that can hold files, shown as its mount
// point with its label (or device) in brackets.
struct Drive {
    QString mountPoint;
    QString entry;
};

std::vector<Drive> mountedDrives();

// The drive that holds a path: the mount point of the longest match.
Drive driveOfPath(const QString &path);

// The drive whose list entry is exactly this text, if any.
const Drive *driveByEntry(const std::vector<Drive> &drives, const QString &entry);

} // namespace platform
