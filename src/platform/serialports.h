#pragma once

#include <QString>
#include <QStringList>

namespace platform {

class Error;

inline constexpr int FirstSerialPort = 1;
inline constexpr int LastSerialPort = 16;

// The device paths of ports 1 to 16 as the system lists them now, port 1 first,
// always 16 entries; an empty one when there is no such port.
// PELLATIN_PORTS, when set, names the devices of ports 1, 2, 3 ... as absolute paths,
// each ended by a ":" that comes before "/", before another ":" or at the end, so that
// a path may hold colons of its own (an empty entry: no such port); otherwise the
// system's serial devices in natural order of their names are ports 1 to 16.
QStringList serialPortDevices();

// Throws platform::Error unless the device names a serial device: a character device
// that the system files with the terminals, or one it files nowhere (a pseudo-terminal),
// but neither /dev/tty, /dev/console, /dev/ptmx nor a virtual console, nor this
// program's controlling terminal or a terminal its standard streams are on.
// Nothing is opened.
void requireSerialDevice(const QString &device, const QString &portName);

// The lock file that Qt's serial port makes for the device while it is open, where Qt
// places it for this user; empty when Qt finds no folder for it.
QString serialPortLockFile(const QString &device);

// The failure of a port whose device is not there.
Error portAbsent(const QString &portName);

// Name order with runs of digits compared as numbers: ttyS2 before ttyS10.
bool naturalLess(const QString &left, const QString &right);

} // namespace platform
