#pragma once

#include <QString>
#include <QTimer>

#include <functional>

namespace platform {

// A timer: raises its event every Interval milliseconds while Enabled; an
// Interval of 0 never ticks.
class Timer {
public:
    explicit Timer(const QString &name);

    int Interval() const { return m_interval; }
    void setInterval(int milliseconds);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    const QString &Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    std::function<void()> TimerEvent;

    // Tests run timers faster: every interval is multiplied by the scale.
    static void setTimeScale(double scale);
    // Waits timed without a timer follow the same scale.
    static double timeScale();

private:
    void restart();

    QTimer m_timer;
    int m_interval = 0;
    bool m_enabled = false;
    QString m_tag;
};

} // namespace platform
