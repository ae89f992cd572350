#include "platform/serialports.h"

#include "platform/error.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSerialPortInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform {

namespace {

// Every name under /dev/serial/by-path holds colons, so a colon ends an entry only where
// such a name never has one: before the next path's "/", before another colon (an empty
// entry), or at the end.
QStringList portsFromEnvironment(const QByteArray &variable) {
    const QString text = QString::fromLocal8Bit(variable);
    QStringList entries;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool ends = text[i] == QLatin1Char(':') &&
                          (i + 1 == text.size() || text[i + 1] == QLatin1Char('/') ||
                           text[i + 1] == QLatin1Char(':'));
        if (ends) {
            entries.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    entries.append(text.sliced(start));
    return entries;
}

QStringList portsFromSystem() {
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    std::stable_sort(ports.begin(), ports.end(),
                     [](const QSerialPortInfo &left, const QSerialPortInfo &right) {
                         return naturalLess(left.portName(), right.portName());
                     });
    QStringList devices;
    for (const QSerialPortInfo &port : ports) {
        devices.append(port.systemLocation());
    }
    return devices;
}

qsizetype digitRunEnd(QStringView text, qsizetype from) {
    while (from < text.size() && text[from].isDigit()) {
        ++from;
    }
    return from;
}

int compareNumbers(QStringView left, QStringView right) {
    while (left.size() > 1 && left.front() == QLatin1Char('0')) {
        left = left.mid(1);
    }
    while (right.size() > 1 && right.front() == QLatin1Char('0')) {
        right = right.mid(1);
    }
    if (left.size() != right.size()) {
        return left.size() < right.size() ? -1 : 1;
    }
    return left.compare(right);
}

// What a path that is no character device names, for the message.
QString kindOfFile(mode_t mode) {
    if (S_ISREG(mode)) {
        return QStringLiteral("a file");
    }
    if (S_ISDIR(mode)) {
        return QStringLiteral("a folder");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a FIFO");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("a socket");
    }
    return QStringLiteral("a block device");
}

// The device number of this program's controlling terminal (tty_nr in /proc/self/stat);
// none when it has none.
std::optional<dev_t> controllingTerminal() {
    QFile status(QStringLiteral("/proc/self/stat"));
    if (!status.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // The fields follow the command name, which is in brackets and may hold blanks and
    // brackets of its own; tty_nr comes after state, ppid, pgrp and session.
    const QByteArray line = status.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 1).simplified().split(' ');
    bool ok = false;
    const auto number = static_cast<quint32>(fields.value(4).toInt(&ok));
    if (!ok || number == 0) {
        return std::nullopt;
    }
    // The kernel's encoding: the minor in bits 0 to 7 and 20 to 31, the major in 8 to 19.
    return makedev((number >> 8) & 0xfff, (number & 0xff) | ((number >> 12) & 0xfff00));
}

// The terminal that one of this program's standard streams is on. A program started
// without a controlling terminal (from a launcher, or by setsid) may still write to one.
std::optional<QString> standardStreamOn(dev_t device) {
    constexpr std::array<const char *, 3> streams{"input", "output", "error"};
    for (int descriptor = 0; descriptor < int(streams.size()); ++descriptor) {
        struct stat status {};
        if (::fstat(descriptor, &status) == 0 && S_ISCHR(status.st_mode) &&
            status.st_rdev == device) {
            return QStringLiteral("the terminal of Pellatin's standard %1")
                .arg(QLatin1String(streams[descriptor]));
        }
    }
    return std::nullopt;
}

// Terminals that lead to no device: what is sent there reaches a user's terminal, the
// screen of a text console or a pseudo-terminal made for nobody.
std::optional<QString> terminalOfNoLine(dev_t device) {
    if (device == makedev(5, 0)) {
        return QStringLiteral("the terminal of whichever program opens it");
    }
    if (device == makedev(5, 1)) {
        return QStringLiteral("the system console");
    }
    if (device == makedev(5, 2)) {
        return QStringLiteral("the pseudo-terminal multiplexer");
    }
    // tty0 to tty63; the serial lines ttyS0 and on follow them under the same major.
    if (major(device) == 4 && minor(device) < 64) {
        return QStringLiteral("a virtual console");
    }
    if (device == controllingTerminal()) {
        return QStringLiteral("the terminal Pellatin was started from");
    }
    return standardStreamOn(device);
}

// Whether the system files a character device with the terminals; unknown for the
// pseudo-terminal slaves, which it does not list.
std::optional<bool> isTerminalDevice(dev_t device) {
    const QFileInfo subsystem(
        QStringLiteral("/sys/dev/char/%1:%2/subsystem").arg(major(device)).arg(minor(device)));
    if (!subsystem.isSymLink()) {
        return std::nullopt;
    }
    return QFileInfo(subsystem.symLinkTarget()).fileName() == QLatin1String("tty");
}

} // namespace

bool naturalLess(const QString &left, const QString &right) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < left.size() && j < right.size()) {
        if (left[i].isDigit() && right[j].isDigit()) {
            const qsizetype leftEnd = digitRunEnd(left, i);
            const qsizetype rightEnd = digitRunEnd(right, j);
            const int order = compareNumbers(QStringView(left).sliced(i, leftEnd - i),
                                             QStringView(right).sliced(j, rightEnd - j));
            if (order != 0) {
                return order < 0;
            }
            i = leftEnd;
            j = rightEnd;
        } else if (left[i] != right[j]) {
            return left[i] < right[j];
        } else {
            ++i;
            ++j;
        }
    }
    if (left.size() - i != right.size() - j) {
        return left.size() - i < right.size() - j;
    }
    return left < right;
}

QStringList serialPortDevices() {
    QStringList devices = qEnvironmentVariableIsSet("PELLATIN_PORTS")
                              ? portsFromEnvironment(qgetenv("PELLATIN_PORTS"))
                              : portsFromSystem();
    devices.resize(LastSerialPort);
    return devices;
}

// Qt's own choice on Unix (QSerialPort, from Qt 6.4's sources): the first of these folders
// that this user may read and that holds the file already or may take it; the device's
// name without "/dev/", every other "/" made "_".
QString serialPortLockFile(const QString &device) {
    const QStringList folders{QStringLiteral("/var/lock"),
                              QStringLiteral("/etc/locks"),
                              QStringLiteral("/var/spool/locks"),
                              QStringLiteral("/var/spool/uucp"),
                              QStringLiteral("/tmp"),
                              QStringLiteral("/var/tmp"),
                              QStringLiteral("/var/lock/lockdev"),
                              QStringLiteral("/run/lock"),
                              QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
    const QString devices = QStringLiteral("/dev/");
    QString name = device.startsWith(devices) ? device.mid(devices.size()) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const QString &folder : folders) {
        const QString file = folder + QStringLiteral("/LCK..") + name;
        const QFileInfo place(folder);
        if (place.isReadable() && (QFileInfo::exists(file) || place.isWritable())) {
            return file;
        }
    }
    return {};
}

Error portAbsent(const QString &portName) {
    return Error(errors::PortAbsent, QStringLiteral("%1 does not exist.").arg(portName));
}

// Opening a FIFO or a file is no test of a port, and refused for permission it would
// earn the dialout advice: what is no serial device is told before anything opens it.
void requireSerialDevice(const QString &device, const QString &portName) {
    struct stat status {};
    if (::stat(QFile::encodeName(device).constData(), &status) != 0) {
        const int reason = errno;
        if (reason == ENOENT || reason == ENOTDIR) {
            throw portAbsent(portName);
        }
        throw Error(
            errors::PortOpenFailed,
            QStringLiteral("%1 cannot be opened: %2.").arg(portName, qt_error_string(reason)));
    }
    const std::optional<QString> kind =
        S_ISCHR(status.st_mode) ? terminalOfNoLine(status.st_rdev) : kindOfFile(status.st_mode);
    if (kind) {
        throw Error(errors::NotASerialDevice,
                    QStringLiteral("%1 is not a serial device but %2.").arg(portName, *kind));
    }
    const std::optional<bool> terminal = isTerminalDevice(status.st_rdev);
    if (terminal && !*terminal) {
        throw Error(errors::NotASerialDevice,
                    QStringLiteral("%1 is not a serial device.").arg(portName));
    }
}

} // namespace platform
