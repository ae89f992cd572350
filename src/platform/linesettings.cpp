/*
 * Turns the serial control's Settings text into LineSettings and puts them on a port.
 * parseSettings splits the text into four fields and hands each to its own parser. It accepts the
 * text only when all four parse. applySettings then sets speed, parity, data bits and stop bits in
 * that order.
 */
#include "platform/linesettings.h"

#include <QStringList>

namespace platform {

namespace {

std::optional<qint32> parseSpeed(const QString &field) {
    // Nine digits reach at most 999999999, which fits in qint32; only ASCII digits pass, so a sign
    // or space fails.
    if (field.isEmpty() || field.size() > 9) {
        return std::nullopt;
    }
    for (const QChar c : field) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    const qint32 speed = field.toInt();
    // A speed of zero, as in "0" or "000", is refused.
    return speed > 0 ? std::optional<qint32>(speed) : std::nullopt;
}

std::optional<QSerialPort::Parity> parseParity(const QString &field) {
    // Parity is taken without regard to case, so "N" equals "n"; data and stop bits must match
    // exactly.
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

} // namespace

double LineSettings::bitsPerCharacter() const {
    const int parityBits = parity == QSerialPort::NoParity ? 0 : 1;
    // TwoStop counts as 2 even where the text said 1.5, because both parse to it.
    const double stopBitCount = stopBits == QSerialPort::OneStop ? 1 : 2;
    // For "9600,n,8,1" this gives 1 + 8 + 0 + 1 = 10 bits.
    return 1 + dataBits + parityBits + stopBitCount;
}

std::optional<LineSettings> parseSettings(const QString &text) {
    const QStringList fields = text.split(QLatin1Char(','));
    // split keeps empty fields, so "9600,n,8" gives three fields and "9600,n,8,1," gives five;
    // both fail.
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
    // The chain stops at the first refusal, so the settings after it are left as they were.
    return port.setBaudRate(line.speed) && port.setParity(line.parity) &&
           port.setDataBits(line.dataBits) && port.setStopBits(line.stopBits);
}

} // namespace platform
