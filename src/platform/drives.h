#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace platform {

// A drive is a mounted file system that can hold files, shown as its mount
// point with its label (or device) in brackets.
struct Drive {
    QString mountPoint;
    QString entry;
};

// The drives of the mount table, read without touching any mounted file system:
// a share whose server has gone would stop the program for as long as it does
// not answer.
std::vector<Drive> mountedDrives();

// The drives that a mount table lists, given in the form of /proc/self/mountinfo;
// labelOf gives a device's label, or nothing when it has none. It is asked only about
// sources that lie under /dev once "." and ".." are resolved, and gets them resolved.
std::vector<Drive> drivesInMountTable(const QByteArray &mountInfo,
                                      const std::function<QString(const QString &device)> &labelOf);

// The labels of the devices, from a folder of links named after them as udev keeps
// /dev/disk/by-label: each label by the path of the device its link points to.
QHash<QString, QString> deviceLabels(const QString &byLabelFolder);

// The drive that holds a path: the mount point of the longest match among the drives,
// those mounted now unless the caller has just read them.
Drive driveOfPath(const QString &path, const std::vector<Drive> &drives = mountedDrives());

// The drive whose list entry is exactly this text, if any.
const Drive *driveByEntry(const std::vector<Drive> &drives, const QString &entry);

} // namespace platform
