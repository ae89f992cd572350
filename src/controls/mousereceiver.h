#pragma once

#include <QPointF>

#include <cstdint>

class QWidget;

namespace controls {

// A form or control that takes mouse events itself, with the capture the
// forms rely on: the receiver of a press gets the moves and the release.
class MouseReceiver {
public:
    virtual ~MouseReceiver() = default;

    // False while the control is disabled: its mouse events then go to its form.
    virtual bool takesMouse() const { return true; }

    // A receiver that is a window hears of every press within it first, before the
    // press goes to the receiver under the pointer.
    virtual void windowPressed() {}

    // Positions are in pixels of the receiver's own area.
    virtual void mouseDown(std::int16_t button, std::int16_t shift, QPointF position) = 0;
    virtual void mouseMove(std::int16_t buttons, std::int16_t shift, QPointF position) = 0;
    virtual void mouseUp(std::int16_t button, std::int16_t shift, QPointF position) = 0;
};

} // namespace controls
