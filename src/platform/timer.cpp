/*
 * Wraps a QTimer whose timeout calls TimerEvent, if set. One scale, shared by every timer,
 * multiplies the interval, and it is read only when setInterval or a change of setEnabled restarts
 * the timer.
 */
#include "platform/timer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

double s_timeScale = 1.0;

} // namespace

Timer::Timer(const QString &name) {
    m_timer.setObjectName(name);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (TimerEvent) {
            TimerEvent();
        }
    });
}

void Timer::setInterval(int milliseconds) {
    m_interval = milliseconds;
    restart();
}

void Timer::setEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    restart();
}

void Timer::restart() {
    m_timer.stop();
    if (m_enabled && m_interval > 0) {
        // 1000 ms at scale 0.01 starts 10 ms; at 0.0001 it rounds to 0, which max lifts to 1 ms.
        const auto scaled = static_cast<int>(std::lround(m_interval * s_timeScale));
        m_timer.start(std::max(1, scaled));
    }
}

void Timer::setTimeScale(double scale) {
    s_timeScale = scale;
}

double Timer::timeScale() {
    return s_timeScale;
}

} // namespace platform
