#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QSerialPort;

namespace platform {

class Error;

// The serial communications control: one port, numbered 1 to 16, opened
// exclusively. Characters and bytes map one to one through Latin-1. Operations
// that fail throw platform::Error with one of the serial control's numbers in error.h.
class MSComm {
public:
    // CommEvent after characters have arrived.
    static constexpr int ReceiveEvent = 2;

    MSComm();
    ~MSComm();
    MSComm(const MSComm &) = delete;
    MSComm &operator=(const MSComm &) = delete;

    // Takes the map of port numbers to devices as the system lists it now. Every
    // opening uses it until the next call, so that a number names one device from a
    // port scan to the programming run: a device gone meanwhile fails to open, and
    // no other device takes its number. The first opening takes one if none was taken.
    void takePortMap();

    int CommPort() const { return m_commPort; }
    // 1 to 16; not while the port is open.
    void setCommPort(int number);

    QString Settings() const { return m_settings; }
    // "speed,parity,data bits,stop bits": parity n, e, o, m or s, data bits 5 to 8,
    // stop bits 1, 1.5 or 2. Takes effect at once on an open port.
    void setSettings(const QString &settings);

    bool PortOpen() const;
    // Opening takes the port exclusively; closing a closed port does nothing. A port still
    // open when the process exits is closed on the way out.
    void setPortOpen(bool open);
    // Closes every port still open, and Qt's lock file of each: the way out of a program
    // that ends without unloading its forms.
    static void closeEveryPort();

    // Queues the characters for sending, one byte each; any length is taken.
    void setOutput(const QString &text);
    // Takes all waiting characters out of the receive buffer; nothing on a closed port.
    // The buffer holds InBufferSize characters: what arrives when it is full is lost.
    QString Input();
    // 0 on a closed port.
    int InBufferCount() const;
    // Bytes not yet sent: held here or still in the system's output queue. It fails
    // on a closed port, so that a drain wait ends when the device has gone away.
    int OutBufferCount();

    int InBufferSize() const { return 1024; }
    int OutBufferSize() const { return 512; }
    int RThreshold() const { return 1; }
    QString ParityReplace() const { return QStringLiteral("?"); }

    int CommEvent() const { return m_commEvent; }

    // Raised from the event loop only, never while one of the calls above runs,
    // and never while an earlier OnComm is still running.
    std::function<void()> OnComm;

private:
    void openPort();
    Error lockFileRefusal() const;
    void release();
    void requireOpen();
    [[noreturn]] void lose();
    bool deviceHungUp() const;
    void portHasInput();
    void postReceive();
    void portFailed();
    void raiseReceive(unsigned session);
    QString portName() const;

    std::unique_ptr<QSerialPort> m_port;
    std::optional<QStringList> m_portMap;
    QByteArray m_input;
    int m_lockDescriptor = -1;
    int m_commPort = 1;
    QString m_settings = QStringLiteral("9600,n,8,1");
    QString m_device;
    int m_commEvent = 0;
    unsigned m_session = 0;
    bool m_gone = false;
    bool m_receivePosted = false;
    bool m_raising = false;
    bool m_raiseAgain = false;
};

} // namespace platform
