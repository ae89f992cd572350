#pragma once

#include <QSerialPort>
#include <QString>

#include <optional>

namespace platform {

// How a port frames its characters, as the serial control's Settings text
// "speed,parity,data bits,stop bits" gives it.
struct LineSettings {
    qint32 speed;
    QSerialPort::Parity parity;
    QSerialPort::DataBits dataBits;
    QSerialPort::StopBits stopBits;

    // The bits one character takes on the line: start, data, parity and stop bits.
    double bitsPerCharacter() const;
};

// Parity n, e, o, m or s, data bits 5 to 8, stop bits 1, 1.5 or 2; none when the text
// is not of that form.
std::optional<LineSettings> parseSettings(const QString &text);

// False when the port refuses one of them.
bool applySettings(QSerialPort &port, const LineSettings &line);

} // namespace platform
