/*
 * Ends the program through a registered handler when one is set; otherwise it hides every
 * top-level window and leaves the event loop with status 0.
 */
#include "controls/programend.h"

#include <QApplication>
#include <QWidget>

namespace controls {

namespace {

std::function<void()> s_endHandler;

} // namespace

void endProgram() {
    // A set handler replaces the default end entirely.
    if (s_endHandler) {
        s_endHandler();
        return;
    }
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        window->hide();
    }
    QCoreApplication::exit(0);
}

void setProgramEndHandler(std::function<void()> handler) {
    s_endHandler = std::move(handler);
}

} // namespace controls
