#include "platform/drives.h"

#include "platform/filesystemnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <map>
#include <system_error>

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

// A byte written as an introducer and a fixed count of digits (the mount table's
// "\040" for a blank, udev's "\x20") back to that byte; all else as it stands.
QByteArray unescaped(QByteArrayView text, QByteArrayView introducer, int digits, int base) {
    QByteArray bytes;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype digitsAt = at + introducer.size();
        if (text.sliced(at).startsWith(introducer) && digitsAt + digits <= text.size()) {
            const char *first = text.data() + digitsAt;
            unsigned byte = 0;
            const auto [end, failed] = std::from_chars(first, first + digits, byte, base);
            if (failed == std::errc() && end == first + digits && byte <= 0xFF) {
                bytes.append(static_cast<char>(byte));
                at = digitsAt + digits;
                continue;
            }
        }
        bytes.append(text[at]);
        ++at;
    }
    return bytes;
}

// A field of the mount table, where the kernel writes a blank, tab, newline or
// backslash as a backslash and three octal digits.
QString mountTableName(QByteArrayView field) {
    return nameFromBytes(unescaped(field, "\\", 3, 8));
}

} // namespace

std::vector<Drive> mountedDrives() {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QHash<QString, QString> labels = deviceLabels(QStringLiteral("/dev/disk/by-label"));
    // /dev/mapper/NAME is a link to the node that the labels name.
    return drivesInMountTable(table.readAll(), [&](const QString &device) {
        return labels.value(QFileInfo(device).canonicalFilePath());
    });
}

std::vector<Drive> drivesInMountTable(const QByteArray &mountInfo,
                                      const std::function<QString(const QString &)> &labelOf) {
    struct Mount {
        QByteArray type;
        QString device;
    };
    // A later mount on a mount point hides the earlier ones there.
    std::map<QString, Mount> mounts;
    for (const QByteArray &line : mountInfo.split('\n')) {
        // ID, parent ID, device number, root, mount point, options, optional fields,
        // "-", type, source, the file system's own options.
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf(QByteArrayLiteral("-"), 6);
        if (separator < 0 || separator + 2 >= fields.size()) {
            continue;
        }
        mounts[mountTableName(fields[4])] = {fields[separator + 1],
                                             mountTableName(fields[separator + 2])};
    }
    std::vector<Drive> drives;
    for (const auto &[mountPoint, mount] : mounts) {
        if (isPseudoFileSystem(mount.type) || isSystemMount(mountPoint)) {
            continue;
        }
        // Only a device under /dev is asked for, and so followed to its node: any other
        // source may name a path on a share that does not answer, and "/dev/../mnt/x"
        // leads to one.
        const QString device = QDir::cleanPath(mount.device);
        const QString label =
            device.startsWith(QLatin1String("/dev/")) ? labelOf(device) : QString();
        drives.push_back({mountPoint, QStringLiteral("%1 [%2]").arg(
                                          mountPoint, label.isEmpty() ? mount.device : label)});
    }
    return drives;
}

QHash<QString, QString> deviceLabels(const QString &byLabelFolder) {
    namespace fs = std::filesystem;
    QHash<QString, QString> labels;
    std::error_code unreadable;
    const fs::path folder(bytesOfName(byLabelFolder).toStdString());
    for (const fs::directory_entry &link : fs::directory_iterator(folder, unreadable)) {
        std::error_code notALink;
        const fs::path target = fs::read_symlink(link.path(), notALink);
        if (!notALink) {
            labels.insert(
                nameFromBytes((folder / target).lexically_normal().native()),
                QString::fromUtf8(unescaped(link.path().filename().native(), "\\x", 2, 16)));
        }
    }
    return labels;
}

Drive driveOfPath(const QString &path, const std::vector<Drive> &drives) {
    const QString absolute = absoluteName(path);
    Drive best{QStringLiteral("/"), QStringLiteral("/")};
    bool found = false;
    for (const Drive &drive : drives) {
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
