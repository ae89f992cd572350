#include "platform/drives.h"

#include "platform/filesystemnames.h"

#include <QStorageInfo>

#include <algorithm>
#include <array>

namespace platform {

namespace {

bool isPseudoFileSystem(const QByteArray &type) {
    static const std::array<QByteArray, 21> pseudo = {
        "proc",      "sysfs",   "cgroup",      "cgroup2",  "devpts", "devtmpfs",   "securityfs",
        "debugfs",   "tracefs", "configfs",    "fusectl",  "pstore", "bpf",        "mqueue",
        "hugetlbfs", "autofs",  "binfmt_misc", "efivarfs", "nsfs",   "rpc_pipefs", "ramfs"};
    return std::find(pseudo.begin(), pseudo.end(), type) != pseudo.end();
}

// The system's own mounts under /proc, /sys, /dev and /run hold no load files;
// removable media that a desktop mounts under /run/media do.
bool isSystemMount(const QString &mountPoint) {
    for (const char *root : {"/proc", "/sys", "/dev", "/run"}) {
        const QString prefix = QString::fromLatin1(root);
        if (mountPoint == prefix || mountPoint.startsWith(prefix + QLatin1Char('/'))) {
            return !mountPoint.startsWith(QStringLiteral("/run/media/"));
        }
    }
    return false;
}

bool holds(const QString &mountPoint, const QString &path) {
    if (mountPoint == QLatin1String("/")) {
        return path.startsWith(QLatin1Char('/'));
    }
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

} // namespace

std::vector<Drive> mountedDrives() {
    std::vector<Drive> drives;
    const auto volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &volume : volumes) {
        const QString mountPoint = volume.rootPath();
        if (!volume.isValid() || isPseudoFileSystem(volume.fileSystemType()) ||
            isSystemMount(mountPoint)) {
            continue;
        }
        const QString label =
            volume.name().isEmpty() ? QString::fromLocal8Bit(volume.device()) : volume.name();
        drives.push_back({mountPoint, QStringLiteral("%1 [%2]").arg(mountPoint, label)});
    }
    std::sort(drives.begin(), drives.end(),
              [](const Drive &a, const Drive &b) { return a.mountPoint < b.mountPoint; });
    drives.erase(
        std::unique(drives.begin(), drives.end(),
                    [](const Drive &a, const Drive &b) { return a.mountPoint == b.mountPoint; }),
        drives.end());
    return drives;
}

Drive driveOfPath(const QString &path) {
    const QString absolute = absoluteName(path);
    Drive best{QStringLiteral("/"), QStringLiteral("/")};
    bool found = false;
    for (const Drive &drive : mountedDrives()) {
        if (holds(drive.mountPoint, absolute) &&
            (!found || drive.mountPoint.size() > best.mountPoint.size())) {
            best = drive;
            found = true;
        }
    }
    return best;
}

const Drive *driveByEntry(const std::vector<Drive> &drives, const QString &entry) {
    const auto found = std::find_if(drives.begin(), drives.end(),
                                    [&](const Drive &drive) { return drive.entry == entry; });
    return found == drives.end() ? nullptr : &*found;
}

} // namespace platform
