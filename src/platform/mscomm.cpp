#include "platform/mscomm.h"

#include "platform/error.h"
#include "platform/linesettings.h"
#include "platform/serialports.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMetaObject>
#include <QSerialPort>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

namespace {

// The ports open now. A program that ends by exit() from inside Qt (its X11 plugin does
// so when the display goes away) closes them on the way out, and Qt's lock files with
// them. Never destroyed, so that a control closed later on the way out still finds it.
std::set<MSComm *> &openPorts() {
    static auto &ports = *new std::set<MSComm *>;
    [[maybe_unused]] static const bool closedAtExit = std::atexit(MSComm::closeEveryPort) == 0;
    return ports;
}

} // namespace

void MSComm::closeEveryPort() {
    for (MSComm *comm : std::set(openPorts())) {
        comm->setPortOpen(false);
    }
}

MSComm::MSComm()
    : m_port(std::make_unique<QSerialPort>()) {
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    QObject::connect(m_port.get(), &QSerialPort::errorOccurred, m_port.get(),
                     [this] { portFailed(); });
    QObject::connect(m_port.get(), &QSerialPort::readyRead, m_port.get(),
                     [this] { portHasInput(); });
}

MSComm::~MSComm() {
    release();
}

void MSComm::setCommPort(int number) {
    if (number < FirstSerialPort || number > LastSerialPort) {
        throw Error(errors::PortNumberInvalid, QStringLiteral("There is no port %1: ports are "
                                                              "numbered %2 to %3.")
                                                   .arg(number)
                                                   .arg(FirstSerialPort)
                                                   .arg(LastSerialPort));
    }
    if (PortOpen()) {
        throw Error(errors::PortAlreadyOpen,
                    QStringLiteral("Port %1 is open: close it before choosing another port.")
                        .arg(m_commPort));
    }
    m_commPort = number;
}

void MSComm::setSettings(const QString &settings) {
    const auto line = parseSettings(settings);
    if (!line) {
        throw Error(errors::SettingsInvalid,
                    QStringLiteral("\"%1\" is not a valid setting: give speed, parity (n, e, o, m, "
                                   "s), data bits (5 to 8) and stop bits (1, 1.5, 2), as in "
                                   "\"9600,n,8,1\".")
                        .arg(settings));
    }
    if (PortOpen() && !applySettings(*m_port, *line)) {
        throw Error(errors::SettingsInvalid, QStringLiteral("%1 does not take the settings "
                                                            "\"%2\": %3.")
                                                 .arg(portName(), settings, m_port->errorString()));
    }
    m_settings = settings;
}

bool MSComm::PortOpen() const {
    return m_port->isOpen() && !m_gone;
}

void MSComm::setPortOpen(bool open) {
    if (!open) {
        release();
        m_gone = false;
        return;
    }
    if (PortOpen()) {
        throw Error(errors::PortAlreadyOpen,
                    QStringLiteral("Port %1 is already open.").arg(m_commPort));
    }
    release();
    m_gone = false;
    openPort();
}

void MSComm::takePortMap() {
    m_portMap = serialPortDevices();
}

void MSComm::openPort() {
    if (!m_portMap) {
        takePortMap();
    }
    const QString device = m_portMap->at(m_commPort - FirstSerialPort);
    if (device.isEmpty()) {
        m_device.clear();
        throw Error(errors::PortUnlisted,
                    QStringLiteral("No serial device is listed as port %1.").arg(m_commPort));
    }
    m_device = QFileInfo(device).canonicalFilePath();
    if (m_device.isEmpty()) {
        m_device = device;
        throw portAbsent(portName());
    }
    requireSerialDevice(m_device, portName());

    // A lock on the device itself holds for every user and every path to it, which
    // Qt's lock file (in whatever folder a user may write) and TIOCEXCL (passed by
    // root) do not; and its errno tells a busy port from a forbidden one. Neither the
    // open nor the lock waits: a modem line without carrier or a port held elsewhere
    // fails at once.
    const int descriptor =
        ::open(QFile::encodeName(m_device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    int reason = descriptor < 0 ? errno : 0;
    if (reason == 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        reason = errno == EWOULDBLOCK ? EBUSY : errno;
    }
    if (reason == 0 && ::isatty(descriptor) == 0) {
        reason = ENOTTY;
    }
    if (reason != 0) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        switch (reason) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            throw portAbsent(portName());
        case EACCES:
        case EPERM:
            throw Error(errors::PortPermissionDenied,
                        QStringLiteral("No permission to open %1. On Debian add the user to the "
                                       "dialout group (sudo adduser $USER dialout) and log in "
                                       "again.")
                            .arg(portName()));
        case EBUSY:
            throw Error(errors::PortBusy, QStringLiteral("%1 is in use.").arg(portName()));
        case ENOTTY:
            throw Error(errors::NotASerialDevice,
                        QStringLiteral("%1 is not a serial device.").arg(portName()));
        default:
            throw Error(errors::PortOpenFailed, QStringLiteral("%1 cannot be opened: %2.")
                                                    .arg(portName(), qt_error_string(reason)));
        }
    }

    applySettings(*m_port, *parseSettings(m_settings));
    m_port->setPortName(m_device);
    if (!m_port->open(QIODevice::ReadWrite)) {
        ::close(descriptor);
        // We could open and lock the device, so a refusal for permission is Qt's lock
        // file.
        if (m_port->error() == QSerialPort::PermissionError) {
            throw lockFileRefusal();
        }
        throw Error(
            errors::PortOpenFailed,
            QStringLiteral("%1 cannot be opened: %2.").arg(portName(), m_port->errorString()));
    }
    // A port freshly opened starts empty: what came while it was closed (a reply to an
    // earlier run, a boot banner) must not pass for the answer to what is sent next.
    m_port->clear(QSerialPort::Input);
    m_lockDescriptor = descriptor;
    openPorts().insert(this);
    ++m_session;
}

// Qt's lock file is another program's, or was left behind by one that has ended (killed,
// say) where this user may not remove it: then the message names it for one who may.
Error MSComm::lockFileRefusal() const {
    const QString lockFile = serialPortLockFile(m_device);
    qint64 owner = 0;
    QString host;
    const bool ownerEnded = QLockFile(lockFile).getLockInfo(&owner, &host, nullptr) &&
                            (host.isEmpty() || host == QSysInfo::machineHostName()) &&
                            ::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH;
    if (!ownerEnded) {
        return Error(errors::PortBusy,
                     QStringLiteral("%1 is locked by another program.").arg(portName()));
    }
    const QString shown = QFileInfo(lockFile).canonicalFilePath();
    return Error(errors::PortLockLeftBehind,
                 QStringLiteral("%1 is locked by %2, left behind by a program that has ended; "
                                "remove that file (sudo rm %2).")
                     .arg(portName(), shown.isEmpty() ? lockFile : shown));
}

void MSComm::release() {
    openPorts().erase(this);
    ++m_session;
    m_receivePosted = false;
    m_input.clear();
    if (m_port->isOpen()) {
        m_port->close();
    }
    if (m_lockDescriptor >= 0) {
        ::close(m_lockDescriptor);
        m_lockDescriptor = -1;
    }
}

void MSComm::setOutput(const QString &text) {
    requireOpen();
    const QByteArray bytes = text.toLatin1();
    if (m_port->write(bytes) != bytes.size()) {
        throw Error(
            errors::WriteFailed,
            QStringLiteral("%1 refused the output: %2.").arg(portName(), m_port->errorString()));
    }
}

QString MSComm::Input() {
    return PortOpen() ? QString::fromLatin1(std::exchange(m_input, {})) : QString();
}

int MSComm::InBufferCount() const {
    return PortOpen() ? static_cast<int>(m_input.size()) : 0;
}

int MSComm::OutBufferCount() {
    requireOpen();
    int queued = 0;
    if (::ioctl(m_port->handle(), TIOCOUTQ, &queued) != 0) {
        lose();
    }
    return static_cast<int>(m_port->bytesToWrite()) + queued;
}

void MSComm::requireOpen() {
    if (m_gone || (m_port->isOpen() && deviceHungUp())) {
        lose();
    }
    if (!m_port->isOpen()) {
        throw Error(errors::PortNotOpen, QStringLiteral("Port %1 is not open.").arg(m_commPort));
    }
}

void MSComm::lose() {
    m_gone = true;
    release();
    throw Error(errors::DeviceGone,
                QStringLiteral("The device of %1 has gone away.").arg(portName()));
}

bool MSComm::deviceHungUp() const {
    pollfd descriptor{m_port->handle(), POLLOUT, 0};
    return ::poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLHUP | POLLERR | POLLNVAL));
}

void MSComm::portFailed() {
    const QSerialPort::SerialPortError error = m_port->error();
    const bool fatal = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                       error == QSerialPort::WriteError;
    if (!fatal || !PortOpen()) {
        return;
    }
    // Qt keeps polling a dead descriptor, so the port ends here; the close waits for the
    // event loop because this runs inside Qt's own notifier.
    m_gone = true;
    QMetaObject::invokeMethod(
        m_port.get(),
        [this, session = m_session] {
            if (session == m_session) {
                release();
            }
        },
        Qt::QueuedConnection);
}

// The port is read as soon as it has input, so that a device that keeps talking is never
// held up, and its input kept only to the size of the receive buffer.
void MSComm::portHasInput() {
    const QByteArray arrived = m_port->readAll();
    const qsizetype room = InBufferSize() - m_input.size();
    if (arrived.isEmpty() || room <= 0) {
        return;
    }
    m_input.append(arrived.first(std::min(room, arrived.size())));
    postReceive();
}

void MSComm::postReceive() {
    if (m_receivePosted) {
        return;
    }
    m_receivePosted = true;
    QMetaObject::invokeMethod(
        m_port.get(), [this, session = m_session] { raiseReceive(session); }, Qt::QueuedConnection);
}

void MSComm::raiseReceive(unsigned session) {
    if (session != m_session || !PortOpen()) {
        return;
    }
    m_receivePosted = false;
    if (m_raising) {
        m_raiseAgain = true;
        return;
    }
    if (InBufferCount() < RThreshold()) {
        return;
    }
    m_commEvent = ReceiveEvent;
    if (!OnComm) {
        return;
    }
    m_raising = true;
    OnComm();
    m_raising = false;
    if (m_raiseAgain) {
        m_raiseAgain = false;
        postReceive();
    }
}

QString MSComm::portName() const {
    return m_device.isEmpty() ? QStringLiteral("Port %1").arg(m_commPort)
                              : QStringLiteral("Port %1 (%2)").arg(m_commPort).arg(m_device);
}

} // namespace platform
