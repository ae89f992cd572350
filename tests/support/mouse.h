#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

namespace testsupport {

// Mouse input through the window system's path, as a user's hand gives it:
// each event goes to the window of the widget, at a place in the widget's own
// pixels (which may lie outside the widget, or outside its window).
void press(QWidget *widget, Qt::MouseButton button, QPoint position);
void moveTo(QWidget *widget, QPoint position);
void release(QWidget *widget, Qt::MouseButton button, QPoint position);

// A press and release with no move in between, at the widget's centre.
void click(QWidget *widget, Qt::MouseButton button = Qt::LeftButton);

} // namespace testsupport
