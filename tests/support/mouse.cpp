/*
 * Sends synthetic mouse input through qt_handleMouseEvent, so each event takes the same routing as
 * input from the window system. Every event passes through send, which maps the widget's point
 * into its top-level window, advances a shared timestamp and carries a shared set of held buttons.
 * pressAfter and releaseAfter update that set before sending. The time gap between events decides
 * double clicks: press, moveTo, release and click step the timestamp by Apart, while the last
 * three events of doubleClick step it by AtOnce.
 */
#include "support/mouse.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

// Qt's own entry for input as the window system delivers it (QtTest uses it too);
// unlike QTest's wrappers it also takes places outside the window.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);

namespace testsupport {

namespace {

// Far beyond any double-click interval, and well within one.
constexpr int Apart = 1000;
constexpr int AtOnce = 20;

// Kept across calls, so a button pressed and not yet released stays in the state of later moves.
Qt::MouseButtons held;
// Only ever grows, so every event is later than the one before.
int timestamp = 1;

void send(QWidget *widget, QPoint position, Qt::MouseButton button, QEvent::Type type,
          int sinceLast) {
    QWidget *top = widget->window();
    // winId creates the top-level's platform window if it has none, so windowHandle() below is not
    // null.
    top->winId();
    const QPoint local = widget->mapTo(top, position);
    timestamp += sinceLast;
    qt_handleMouseEvent(top->windowHandle(), local, top->mapToGlobal(local), held, button, type,
                        Qt::NoModifier, timestamp);
    // Runs the event loop once, so the event has been handled before the call returns.
    QCoreApplication::processEvents();
}

void pressAfter(int sinceLast, QWidget *widget, Qt::MouseButton button, QPoint position) {
    // The held set is updated before sending. A left press therefore carries Left in its state,
    // and its release carries NoButton.
    held |= button;
    send(widget, position, button, QEvent::MouseButtonPress, sinceLast);
}

void releaseAfter(int sinceLast, QWidget *widget, Qt::MouseButton button, QPoint position) {
    held &= ~Qt::MouseButtons(button);
    send(widget, position, button, QEvent::MouseButtonRelease, sinceLast);
}

} // namespace

void press(QWidget *widget, Qt::MouseButton button, QPoint position) {
    pressAfter(Apart, widget, button, position);
}

void moveTo(QWidget *widget, QPoint position) {
    send(widget, position, Qt::NoButton, QEvent::MouseMove, Apart);
}

void release(QWidget *widget, Qt::MouseButton button, QPoint position) {
    releaseAfter(Apart, widget, button, position);
}

Spot::Spot(QWidget *at)
    : Spot(at, at->rect().center()) {}

Spot::Spot(QWidget *at, QPoint place)
    : widget(at)
    , position(place) {}

// The first press comes 1000 ms after the last event and the next three 20 ms apart each. Both
// Spots were fixed before the call, so the second may be on a window the first click opened.
void doubleClick(Spot first, Spot second, Qt::MouseButton button) {
    pressAfter(Apart, first.widget, button, first.position);
    releaseAfter(AtOnce, first.widget, button, first.position);
    pressAfter(AtOnce, second.widget, button, second.position);
    releaseAfter(AtOnce, second.widget, button, second.position);
}

void doubleClick(Spot spot, Qt::MouseButton button) {
    doubleClick(spot, spot, button);
}

void click(Spot spot, Qt::MouseButton button) {
    press(spot.widget, button, spot.position);
    release(spot.widget, button, spot.position);
}

} // namespace testsupport
