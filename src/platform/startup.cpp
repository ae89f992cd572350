/*
 * Sends a Wayland session through XWayland unless the user already chose a Qt platform.
 */
#include "platform/startup.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

void chooseWindowSystem() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    }
}

} // namespace platform
