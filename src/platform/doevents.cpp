/*
 * Runs the pending events once, and only when none ran does it wait for the next one. The wait is
 * bounded by a single-shot timer unless it is UntilTheNextEvent.
 */
#include "platform/doevents.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace platform {

void doEvents(std::chrono::milliseconds atMost) {
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr) {
        return;
    }
    QCoreApplication::sendPostedEvents();
    if (dispatcher->processEvents(QEventLoop::AllEvents) || atMost <= atMost.zero()) {
        return;
    }
    // The timer's timeout is itself an event that ends the wait. The timer stops when wake goes
    // out of scope.
    QTimer wake;
    if (atMost != UntilTheNextEvent) {
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        wake.start(atMost);
    }
    dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace platform
