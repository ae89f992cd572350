#include "controls/mouserouter.h"

#include "controls/mousereceiver.h"

#include <QApplication>
#include <QMouseEvent>

namespace controls {

namespace {

std::int16_t buttonCode(Qt::MouseButtons buttons) {
    return static_cast<std::int16_t>(buttons &
                                     (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));
}

std::int16_t shiftCode(Qt::KeyboardModifiers modifiers) {
    std::int16_t shift = 0;
    if (modifiers & Qt::ShiftModifier) {
        shift |= 1;
    }
    if (modifiers & Qt::ControlModifier) {
        shift |= 2;
    }
    if (modifiers & Qt::AltModifier) {
        shift |= 4;
    }
    return shift;
}

// The control of the form under the widget Qt chose: its direct child of the
// form, or the form itself.
QWidget *controlOf(QWidget *widget, QWidget *form) {
    while (widget != form && widget->parentWidget() != form) {
        widget = widget->parentWidget();
    }
    return widget;
}

} // namespace

void MouseRouter::install() {
    static MouseRouter *router = nullptr;
    if (router == nullptr) {
        router = new MouseRouter;
        router->setParent(qApp);
        qApp->installEventFilter(router);
    }
}

bool MouseRouter::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::EnabledChange) {
        // A receiver disabled while it holds the capture loses it: the buttons still
        // held reach it no more, even when it is enabled again before they are up.
        if (watched == m_capture &&
            !dynamic_cast<MouseReceiver *>(m_capture.data())->takesMouse()) {
            m_capture.clear();
        }
        return false;
    }
    // Qt gives the second press of a quick double click as a double click only.
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!press && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove) {
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget == nullptr) {
        return false;
    }
    QWidget *form = widget->window();
    auto *mouse = static_cast<QMouseEvent *>(event);
    const std::int16_t shift = shiftCode(mouse->modifiers());

    if (QWidget *captured = m_capture) {
        auto *receiver = dynamic_cast<MouseReceiver *>(captured);
        const QPointF position = captured->mapFromGlobal(mouse->globalPosition());
        if (press) {
            receiver->mouseDown(buttonCode(mouse->button()), shift, position);
        } else if (type == QEvent::MouseMove) {
            receiver->mouseMove(buttonCode(mouse->buttons()), shift, position);
        } else {
            if (buttonCode(mouse->buttons()) == 0) {
                m_capture.clear();
            }
            receiver->mouseUp(buttonCode(mouse->button()), shift, position);
        }
        return true;
    }

    auto *formReceiver = dynamic_cast<MouseReceiver *>(form);
    if (formReceiver == nullptr) {
        return false;
    }
    if (press) {
        formReceiver->windowPressed();
    }
    QWidget *control = controlOf(widget, form);
    // The toolkit's own list and text boxes handle their mouse themselves.
    auto *receiver = dynamic_cast<MouseReceiver *>(control);
    if (receiver == nullptr) {
        return false;
    }
    if (!receiver->takesMouse()) {
        receiver = formReceiver;
        control = form;
    }
    const QPointF position = control->mapFromGlobal(mouse->globalPosition());
    if (press) {
        const std::int16_t button = buttonCode(mouse->button());
        if (button != 0) {
            m_capture = control;
            receiver->mouseDown(button, shift, position);
        }
    } else if (type == QEvent::MouseMove) {
        receiver->mouseMove(buttonCode(mouse->buttons()), shift, position);
    }
    return true;
}

} // namespace controls
