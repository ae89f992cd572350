#include "platform/serialports.h"

#include <QList>
#include <QSerialPortInfo>
#include <QStringList>
#include <QStringView>

#include <algorithm>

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

} // namespace platform
