#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// A device at the far end of a serial line: the master side of a pseudo-terminal
// whose slave the program opens as a port (name it with setPorts). It runs on a
// thread of its own, records every byte it receives with the time it came, and
// says nothing unless told to.
class SimulatedDevice {
public:
    using Clock = std::chrono::steady_clock;

    struct Arrival {
        Clock::time_point time;
        QByteArray bytes;
    };

    // The line as the program set it up, read from the slave's termios.
    struct Line {
        int speed;        // bits per second, 0 when not a standard speed
        int dataBits;     // 5 to 8
        char parity;      // 'n', 'e', 'o', 'm' or 's'
        int stopBits;     // 1 or 2
        bool raw;         // no echo, no line editing, no translation of line ends
        bool flowControl; // RTS/CTS or XON/XOFF
    };

    SimulatedDevice();
    ~SimulatedDevice();
    SimulatedDevice(const SimulatedDevice &) = delete;
    SimulatedDevice &operator=(const SimulatedDevice &) = delete;

    // The slave device, to be named as a port.
    QString path() const { return m_path; }

    // Each time `trigger` has arrived, sends `pieces` one after another, `gap` apart.
    void answer(const QByteArray &trigger, const QList<QByteArray> &pieces,
                std::chrono::milliseconds gap = {});
    // Sends at once. Send only while the program has the port open: before that
    // the slave is a terminal that echoes.
    void send(const QByteArray &bytes);
    // Sends while the program has the port closed, on a line that keeps what comes and
    // echoes nothing, as some adapters do; returns once the bytes wait at the port.
    void sendWhileClosed(const QByteArray &bytes);
    // Like a boot loader that echoes and prints: for every byte it reads, sends this many
    // bytes of text, as fast as the line takes them; 0: quiet again. What it has still
    // to say when the program closes the port is lost, as on a real line.
    void talkBack(int bytesPerByte);
    // Bytes the device has still to send.
    qsizetype unsent() const;
    // false: reads nothing, so the program's output backs up; true: reads again.
    void setReading(bool reading);
    // Reads no faster than a line of this many bytes a second; 0: as fast as bytes come.
    void setReadRate(int bytesPerSecond);
    // Goes away like a pulled adapter: closes the master now, or once `byteCount`
    // bytes have arrived in all (none read past them).
    void vanish();
    void vanishAfter(qsizetype byteCount);

    // Another program holding the port, by a lock on the device from an open of its
    // own; false lets go.
    void setHeldElsewhere(bool held);
    // Whether some program holds the port now.
    bool held() const;

    QByteArray received() const;
    std::vector<Arrival> arrivals() const;
    // Bytes the device sent that the program has not read from the port yet.
    int waitingAtPort() const;
    Line line() const;
    // The line as it stood when the last bytes arrived: still the program's setting
    // after the program has closed the port and the line has gone back.
    Line lineOnArrival() const;

private:
    struct Rule {
        QByteArray trigger;
        QList<QByteArray> pieces;
        std::chrono::milliseconds gap;
        qsizetype searchFrom;
    };
    struct Outgoing {
        Clock::time_point due;
        QByteArray bytes;
    };

    void run();
    void wake() const;
    qsizetype allowance(Clock::time_point now);
    int timeout(Clock::time_point now) const;
    void record(const QByteArray &bytes, Clock::time_point now);
    void schedule(const QByteArray &bytes, Clock::time_point due);
    void sendDue(Clock::time_point now);
    void sendChatter();
    bool hasDue(Clock::time_point now) const;
    void closeMaster();

    int m_master = -1;
    int m_slave = -1;
    int m_wake = -1;
    int m_holder = -1;
    QString m_path;

    mutable std::mutex m_mutex;
    std::condition_variable m_vanished;
    bool m_stopping = false;
    bool m_reading = true;
    bool m_vanishRequested = false;
    qsizetype m_vanishAt = -1;
    int m_rate = 0;
    int m_talkBack = 0;
    qsizetype m_chatter = 0;
    double m_tokens = 0;
    Clock::time_point m_refilled;
    QByteArray m_received;
    std::vector<Arrival> m_arrivals;
    Line m_lineOnArrival{};
    std::vector<Rule> m_rules;
    std::vector<Outgoing> m_outgoing;
    std::thread m_thread;
};

// PELLATIN_PORTS for ports 1, 2, 3 ... in this order; an empty entry is no port.
void setPorts(const QStringList &devices);
