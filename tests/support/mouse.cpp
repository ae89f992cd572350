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

Qt::MouseButtons held;
int timestamp = 1;

void send(QWidget *widget, QPoint position, Qt::MouseButton button, QEvent::Type type) {
    QWidget *top = widget->window();
    top->winId();
    const QPoint local = widget->mapTo(top, position);
    // Far apart in time, so that no two presses make a double click.
    timestamp += 1000;
    qt_handleMouseEvent(top->windowHandle(), local, top->mapToGlobal(local), held, button, type,
                        Qt::NoModifier, timestamp);
    QCoreApplication::processEvents();
}

} // namespace

void press(QWidget *widget, Qt::MouseButton button, QPoint position) {
    held |= button;
    send(widget, position, button, QEvent::MouseButtonPress);
}

void moveTo(QWidget *widget, QPoint position) {
    send(widget, position, Qt::NoButton, QEvent::MouseMove);
}

void release(QWidget *widget, Qt::MouseButton button, QPoint position) {
    held &= ~Qt::MouseButtons(button);
    send(widget, position, button, QEvent::MouseButtonRelease);
}

void click(QWidget *widget, Qt::MouseButton button) {
    const QPoint centre = widget->rect().center();
    press(widget, button, centre);
    release(widget, button, centre);
}

} // namespace testsupport
