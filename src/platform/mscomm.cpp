#include "platform/mscomm.h"

#include "platform/error.h"
#include "platform/serialports.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSerialPort>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

struct LineSettings {
    qint32 speed;
    QSerialPort::Parity parity;
    QSerialPort::DataBits dataBits;
    QSerialPort::StopBits stopBits;
};

std::optional<qint32> parseSpeed(const QString &field) {
    if (field.isEmpty() || field.size() > 9) {
        return std::nullopt;
    }
    for (const QChar c : field) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    const qint32 speed = field.toInt();
    return speed > 0 ? std::optional<qint32>(speed) : std::nullopt;
}

std::optional<QSerialPort::Parity> parseParity(const QString &field) {
    const QString parity = field.toLower();
    if (parity == QLatin1String("n")) {
        return QSerialPort::NoParity;
    }
    if (parity == QLatin1String("e")) {
        return QSerialPort::EvenParity;
    }
    if (parity == QLatin1String("o")) {
        return QSerialPort::OddParity;
    }
    if (parity == QLatin1String("m")) {
        return QSerialPort::MarkParity;
    }
    if (parity == QLatin1String("s")) {
        return QSerialPort::SpaceParity;
    }
    return std::nullopt;
}

std::optional<QSerialPort::DataBits> parseDataBits(const QString &field) {
    if (field == QLatin1String("5")) {
        return QSerialPort::Data5;
    }
    if (field == QLatin1String("6")) {
        return QSerialPort::Data6;
    }
    if (field == QLatin1String("7")) {
        return QSerialPort::Data7;
    }
    if (field == QLatin1String("8")) {
        return QSerialPort::Data8;
    }
    return std::nullopt;
}

std::optional<QSerialPort::StopBits> parseStopBits(const QString &field) {
    if (field == QLatin1String("1")) {
        return QSerialPort::OneStop;
    }
    // termios knows one or two stop bits; a UART sends 1.5 for two with 5 data bits.
    if (field == QLatin1String("1.5") || field == QLatin1String("2")) {
        return QSerialPort::TwoStop;
    }
    return std::nullopt;
}

std::optional<LineSettings> parseSettings(const QString &text) {
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4) {
        return std::nullopt;
    }
    const auto speed = parseSpeed(fields[0]);
    const auto parity = parseParity(fields[1]);
    const auto dataBits = parseDataBits(fields[2]);
    const auto stopBits = parseStopBits(fields[3]);
    if (!speed || !parity || !dataBits || !stopBits) {
        return std::nullopt;
    }
    return LineSettings{*speed, *parity, *dataBits, *stopBits};
}

bool applySettings(QSerialPort &port, const LineSettings &line) {
    return port.setBaudRate(line.speed) && port.setParity(line.parity) &&
           port.setDataBits(line.dataBits) && port.setStopBits(line.stopBits);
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

// /dev/tty under any name: the controlling terminal of whichever program opens it.
bool isControllingTerminal(const QString &device) {
    struct stat status {};
    return ::stat(QFile::encodeName(device).constData(), &status) == 0 && S_ISCHR(status.st_mode) &&
           status.st_rdev == makedev(5, 0);
}

} // namespace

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
        throw absent();
    }
    requireSerialDevice();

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
            if (isControllingTerminal(m_device)) {
                throw Error(errors::NotASerialDevice,
                            QStringLiteral("%1 is not a serial device: it stands for the "
                                           "controlling terminal of a program, and Pellatin has "
                                           "none.")
                                .arg(portName()));
            }
            throw absent();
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
        // file, held by another program.
        if (m_port->error() == QSerialPort::PermissionError) {
            throw Error(errors::PortBusy,
                        QStringLiteral("%1 is locked by another program.").arg(portName()));
        }
        throw Error(
            errors::PortOpenFailed,
            QStringLiteral("%1 cannot be opened: %2.").arg(portName(), m_port->errorString()));
    }
    m_lockDescriptor = descriptor;
    ++m_session;
}

// Tells what is no serial device before anything opens it: opening a FIFO or a file
// is no test of a port, and refused for permission it would earn the dialout advice.
void MSComm::requireSerialDevice() const {
    struct stat status {};
    if (::stat(QFile::encodeName(m_device).constData(), &status) != 0) {
        const int reason = errno;
        if (reason == ENOENT || reason == ENOTDIR) {
            throw absent();
        }
        throw Error(
            errors::PortOpenFailed,
            QStringLiteral("%1 cannot be opened: %2.").arg(portName(), qt_error_string(reason)));
    }
    if (!S_ISCHR(status.st_mode)) {
        throw Error(errors::NotASerialDevice, QStringLiteral("%1 is not a serial device but %2.")
                                                  .arg(portName(), kindOfFile(status.st_mode)));
    }
    const std::optional<bool> terminal = isTerminalDevice(status.st_rdev);
    if (terminal && !*terminal) {
        throw Error(errors::NotASerialDevice,
                    QStringLiteral("%1 is not a serial device.").arg(portName()));
    }
}

void MSComm::release() {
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

Error MSComm::absent() const {
    return Error(errors::PortAbsent, QStringLiteral("%1 does not exist.").arg(portName()));
}

QString MSComm::portName() const {
    return m_device.isEmpty() ? QStringLiteral("Port %1").arg(m_commPort)
                              : QStringLiteral("Port %1 (%2)").arg(m_commPort).arg(m_device);
}

} // namespace platform
