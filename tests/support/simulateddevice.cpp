/*
 * Emulates a serial device on the master end of a pseudo-terminal, served by one worker thread.
 * Public calls change state under m_mutex, then write the eventfd so the thread's poll returns.
 * Each pass sends due output, works out how many bytes it may read, and polls with the lock
 * released. It then records what it read, which fires answer rules and queues their pieces by due
 * time. Closing the master ends the line and wakes vanish.
 */
#include "support/simulateddevice.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr qsizetype ReadChunk = 65536;

// Unknown codes, such as custom speeds, give 0.
int speedOf(speed_t code) {
    static const std::pair<speed_t, int> speeds[] = {
        {B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},
        {B150, 150},       {B200, 200},       {B300, 300},       {B600, 600},
        {B1200, 1200},     {B1800, 1800},     {B2400, 2400},     {B4800, 4800},
        {B9600, 9600},     {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
        {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
    for (const auto &[known, bitsPerSecond] : speeds) {
        if (known == code) {
            return bitsPerSecond;
        }
    }
    return 0;
}

int dataBitsOf(tcflag_t cflag) {
    switch (cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

char parityOf(tcflag_t cflag) {
    if ((cflag & PARENB) == 0) {
        return 'n';
    }
    // With CMSPAR the parity bit is fixed: PARODD set means mark, clear means space.
    if ((cflag & CMSPAR) != 0) {
        return (cflag & PARODD) != 0 ? 'm' : 's';
    }
    return (cflag & PARODD) != 0 ? 'o' : 'e';
}

// A new open file description of the slave, as another program would have.
int openSlave(const QString &path) {
    // O_NONBLOCK keeps the open from waiting for a carrier; O_NOCTTY keeps the terminal from
    // becoming this process's controlling one.
    return ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

SimulatedDevice::SimulatedDevice() {
    char name[256];
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    // The slave stays open here so that the master never sees a hang-up while the
    // program has the port closed; it neither reads nor locks, so it is no rival.
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    // The master is non-blocking, so a full line makes writes return short instead of stalling the
    // thread while it holds the lock.
    m_path = QString::fromLocal8Bit(name);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_thread = std::thread([this] { run(); });
}

SimulatedDevice::~SimulatedDevice() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    wake();
    // Joined before the master closes, so the thread never polls a closed descriptor.
    m_thread.join();
    closeMaster();
    setHeldElsewhere(false);
    ::close(m_slave);
    ::close(m_wake);
}

void SimulatedDevice::answer(const QByteArray &trigger, const QList<QByteArray> &pieces,
                             std::chrono::milliseconds gap) {
    // An empty trigger would match at the same offset forever, keeping record in its loop.
    if (trigger.isEmpty()) {
        throw std::invalid_argument("an answer needs a trigger");
    }
    std::lock_guard lock(m_mutex);
    // Searching starts at the bytes received so far, so earlier bytes never fire the rule.
    m_rules.push_back(Rule{trigger, pieces, gap, m_received.size()});
}

void SimulatedDevice::send(const QByteArray &bytes) {
    {
        std::lock_guard lock(m_mutex);
        schedule(bytes, Clock::now());
    }
    wake();
}

void SimulatedDevice::sendWhileClosed(const QByteArray &bytes) {
    // Raw mode stops the slave echoing or translating the bytes while no program owns its
    // settings.
    termios settings{};
    ::tcgetattr(m_slave, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(m_slave, TCSANOW, &settings);
    send(bytes);
    // Gives up after about 1000 passes of 1 ms, without an error.
    for (int wait = 0; waitingAtPort() < bytes.size() && wait < 1000; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void SimulatedDevice::talkBack(int bytesPerByte) {
    std::lock_guard lock(m_mutex);
    m_talkBack = bytesPerByte;
}

qsizetype SimulatedDevice::unsent() const {
    std::lock_guard lock(m_mutex);
    qsizetype bytes = m_chatter;
    for (const Outgoing &outgoing : m_outgoing) {
        bytes += outgoing.bytes.size();
    }
    return bytes;
}

void SimulatedDevice::setReading(bool reading) {
    {
        std::lock_guard lock(m_mutex);
        m_reading = reading;
    }
    wake();
}

void SimulatedDevice::setReadRate(int bytesPerSecond) {
    {
        std::lock_guard lock(m_mutex);
        m_rate = bytesPerSecond;
        // The bucket restarts empty: at 100 bytes a second the first byte waits 10 ms.
        m_tokens = 0;
        m_refilled = Clock::now();
    }
    wake();
}

void SimulatedDevice::vanish() {
    std::unique_lock lock(m_mutex);
    m_vanishRequested = true;
    wake();
    // The wait releases the lock so the thread can close the master; closeMaster notifies.
    if (!m_vanished.wait_for(lock, std::chrono::seconds(10), [this] { return m_master < 0; })) {
        throw std::runtime_error("the device thread did not close the line within 10 s");
    }
}

void SimulatedDevice::vanishAfter(qsizetype byteCount) {
    {
        std::lock_guard lock(m_mutex);
        m_vanishAt = byteCount;
    }
    wake();
}

void SimulatedDevice::setHeldElsewhere(bool held) {
    if (held && m_holder < 0) {
        m_holder = openSlave(m_path);
        // flock locks belong to the open file description, so this open competes with the
        // program's own.
        if (m_holder < 0 || ::flock(m_holder, LOCK_EX | LOCK_NB) != 0) {
            throw std::runtime_error("cannot hold the port");
        }
    } else if (!held && m_holder >= 0) {
        ::close(m_holder);
        m_holder = -1;
    }
}

bool SimulatedDevice::held() const {
    if (m_holder >= 0) {
        return true;
    }
    const int probe = openSlave(m_path);
    if (probe < 0) {
        // Qt's exclusive mode turns away a second open of anyone but root.
        return errno == EBUSY;
    }
    // Closing the probe drops any lock it got, so the check leaves the port as it found it.
    const bool locked = ::flock(probe, LOCK_EX | LOCK_NB) != 0;
    ::close(probe);
    return locked;
}

QByteArray SimulatedDevice::received() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<SimulatedDevice::Arrival> SimulatedDevice::arrivals() const {
    std::lock_guard lock(m_mutex);
    return m_arrivals;
}

int SimulatedDevice::waitingAtPort() const {
    int waiting = 0;
    // FIONREAD on the slave counts what the master wrote and the program has not read; a failing
    // call counts as none.
    return ::ioctl(m_slave, FIONREAD, &waiting) == 0 ? waiting : 0;
}

SimulatedDevice::Line SimulatedDevice::lineOnArrival() const {
    std::lock_guard lock(m_mutex);
    return m_lineOnArrival;
}

SimulatedDevice::Line SimulatedDevice::line() const {
    termios settings{};
    ::tcgetattr(m_slave, &settings);
    const bool raw = (settings.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN)) == 0 &&
                     (settings.c_oflag & OPOST) == 0 &&
                     (settings.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP)) == 0;
    const bool flowControl =
        (settings.c_cflag & CRTSCTS) != 0 || (settings.c_iflag & (IXON | IXOFF)) != 0;
    return Line{speedOf(::cfgetospeed(&settings)),
                dataBitsOf(settings.c_cflag),
                parityOf(settings.c_cflag),
                (settings.c_cflag & CSTOPB) != 0 ? 2 : 1,
                raw,
                flowControl};
}

void SimulatedDevice::wake() const {
    const eventfd_t one = 1;
    ::eventfd_write(m_wake, one);
}

void SimulatedDevice::run() {
    QByteArray buffer(ReadChunk, '\0');
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        const Clock::time_point now = Clock::now();
        // The master is closed only on this thread or after the join, never under a poll in
        // progress.
        if (m_vanishRequested) {
            closeMaster();
        }
        sendDue(now);
        const qsizetype readable = allowance(now);
        const bool writing = hasDue(now);
        // A descriptor of -1 makes poll skip the master when this pass can neither read nor write.
        pollfd descriptors[2] = {
            {m_wake, POLLIN, 0},
            {readable > 0 || writing ? m_master : -1,
             static_cast<short>((readable > 0 ? POLLIN : 0) | (writing ? POLLOUT : 0)), 0}};
        const int wait = timeout(now);
        // Unlocked across poll and read so public calls never wait on the device.
        lock.unlock();

        ::poll(descriptors, 2, wait);
        // A wake, even one that came after the poll, may have changed what the device may
        // read (a vanishing point, reading stopped): the read waits for the next pass,
        // which works the allowance out anew.
        eventfd_t ignored = 0;
        const bool woken = ::eventfd_read(m_wake, &ignored) == 0;
        qsizetype got = 0;
        if (!woken && (descriptors[1].revents & POLLIN) != 0) {
            // Limited to the allowance from before the poll, so a rate or vanishing point is never
            // overrun.
            got = ::read(m_master, buffer.data(), std::min(readable, ReadChunk));
        }

        lock.lock();
        if (got > 0) {
            record(buffer.left(got), Clock::now());
        }
    }
}

qsizetype SimulatedDevice::allowance(Clock::time_point now) {
    // With no POLLIN asked, input from the program stays queued at the master.
    if (m_master < 0 || !m_reading) {
        return 0;
    }
    qsizetype allowed = ReadChunk;
    if (m_rate > 0) {
        // A bucket of 10 ms of line: bytes arrive paced, not in bursts after a pause.
        const double elapsed = std::chrono::duration<double>(now - m_refilled).count();
        // The cap is 10 ms of line, at least one byte: at 9600 bytes a second a 5 ms gap adds 48,
        // up to 96.
        m_tokens = std::min(std::max(1.0, m_rate / 100.0), m_tokens + elapsed * m_rate);
        m_refilled = now;
        allowed = static_cast<qsizetype>(m_tokens);
    }
    if (m_vanishAt >= 0) {
        // With 100 set and 97 received, at most 3 more bytes are read; once past, the result
        // clamps to 0.
        allowed = std::min(allowed, m_vanishAt - m_received.size());
    }
    return std::max<qsizetype>(allowed, 0);
}

int SimulatedDevice::timeout(Clock::time_point now) const {
    int wait = -1;
    if (!m_outgoing.empty() && m_outgoing.front().due > now) {
        // Rounded up so the pass after the wait finds the piece due rather than polling again
        // early.
        const auto until =
            std::chrono::ceil<std::chrono::milliseconds>(m_outgoing.front().due - now);
        wait = static_cast<int>(until.count());
    }
    if (m_master >= 0 && m_reading && m_rate > 0 && m_tokens < 1.0) {
        // With 0.4 tokens at 1000 bytes a second, ceil(0.6) gives 1 ms; never below 1 ms, so poll
        // never spins.
        const int untilByte = static_cast<int>(std::ceil((1.0 - m_tokens) * 1000.0 / m_rate));
        wait = wait < 0 ? std::max(untilByte, 1) : std::min(wait, std::max(untilByte, 1));
    }
    return wait;
}

void SimulatedDevice::record(const QByteArray &bytes, Clock::time_point now) {
    m_received.append(bytes);
    m_chatter += bytes.size() * m_talkBack;
    m_arrivals.push_back(Arrival{now, bytes});
    m_lineOnArrival = line();
    if (m_rate > 0) {
        // Reads never exceed the whole tokens, so this stays at or above zero.
        m_tokens -= static_cast<double>(bytes.size());
    }
    // With a 3-byte trigger and 10 bytes received without a match, searchFrom ends at 8, so the
    // last two bytes are searched again with what comes next.
    for (Rule &rule : m_rules) {
        qsizetype found = m_received.indexOf(rule.trigger, rule.searchFrom);
        while (found >= 0) {
            Clock::time_point due = now;
            for (const QByteArray &piece : rule.pieces) {
                schedule(piece, due);
                due += rule.gap;
            }
            rule.searchFrom = found + rule.trigger.size();
            found = m_received.indexOf(rule.trigger, rule.searchFrom);
        }
        // A trigger not found so far can only end in bytes still to come.
        rule.searchFrom = std::max(rule.searchFrom, m_received.size() - rule.trigger.size() + 1);
    }
    // closeMaster clears the queue, so answers to the final bytes are never sent.
    if (m_vanishAt >= 0 && m_received.size() >= m_vanishAt) {
        closeMaster();
    }
}

void SimulatedDevice::schedule(const QByteArray &bytes, Clock::time_point due) {
    // A new piece goes after every piece due at the same time, so ties keep their scheduling
    // order.
    const auto later = std::upper_bound(
        m_outgoing.begin(), m_outgoing.end(), due,
        [](Clock::time_point time, const Outgoing &outgoing) { return time < outgoing.due; });
    m_outgoing.insert(later, Outgoing{due, bytes});
}

void SimulatedDevice::sendDue(Clock::time_point now) {
    while (m_master >= 0 && !m_outgoing.empty() && m_outgoing.front().due <= now) {
        QByteArray &bytes = m_outgoing.front().bytes;
        // A partial write leaves the rest at the front; a failed one waits for POLLOUT on a later
        // pass.
        const ssize_t written = ::write(m_master, bytes.constData(), bytes.size());
        if (written < 0) {
            return;
        }
        bytes.remove(0, written);
        if (!bytes.isEmpty()) {
            return;
        }
        m_outgoing.erase(m_outgoing.begin());
    }
    // Reached only when no due piece remains, so chatter never splits an answer.
    sendChatter();
}

void SimulatedDevice::sendChatter() {
    static const QByteArray text = QByteArray("boot: debug output\r\n").repeated(256);
    // A pseudo-terminal the program has closed echoes what comes in; a real line drops it.
    if (m_chatter > 0 && !line().raw) {
        m_chatter = 0;
    }
    while (m_master >= 0 && m_chatter > 0) {
        const ssize_t written =
            ::write(m_master, text.constData(), std::min<qsizetype>(m_chatter, text.size()));
        if (written <= 0) {
            return;
        }
        m_chatter -= written;
    }
}

bool SimulatedDevice::hasDue(Clock::time_point now) const {
    return m_master >= 0 &&
           ((!m_outgoing.empty() && m_outgoing.front().due <= now) || m_chatter > 0);
}

void SimulatedDevice::closeMaster() {
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
        // Queued output has nowhere to go once the line is gone.
        m_outgoing.clear();
        m_chatter = 0;
    }
    m_vanished.notify_all();
}

void setPorts(const QStringList &devices) {
    qputenv("PELLATIN_PORTS", devices.join(QLatin1Char(':')).toLocal8Bit());
}
