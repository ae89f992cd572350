#include "platform/serialports.h"

#include "platform/error.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSerialPortInfo>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform {

namespace {

QStringList portsFromEnvironment(const QByteArray &variable) {
    return QString::fromLocal8Bit(variable).split(QLatin1Char(':'));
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

Error portAbsent(const QString &portName) {
    return Error(errors::PortAbsent, QStringLiteral("%1 does not exist.").arg(portName));
}

bool isControllingTerminal(const QString &device) {
    struct stat status {};
    return ::stat(QFile::encodeName(device).constData(), &status) == 0 && S_ISCHR(status.st_mode) &&
           status.st_rdev == makedev(5, 0);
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
    if (!S_ISCHR(status.st_mode)) {
        throw Error(errors::NotASerialDevice, QStringLiteral("%1 is not a serial device but %2.")
                                                  .arg(portName, kindOfFile(status.st_mode)));
    }
    const std::optional<bool> terminal = isTerminalDevice(status.st_rdev);
    if (terminal && !*terminal) {
        throw Error(errors::NotASerialDevice,
                    QStringLiteral("%1 is not a serial device.").arg(portName));
    }
}

} // namespace platform
