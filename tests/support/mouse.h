#pragma once

#include <QPoint>
#include <QWidget>
#include <Qt>

namespace testsupport {

// Mouse input through the window system's path, as a user's hand gives it:
// each event goes to the window of the widget, at a place in the widget's own
// pixels (which may lie outside the widget, or outside its window). These
// events come far apart in time, so that no two presses make a double click.
void press(QWidget *widget, Qt::MouseButton button, QPoint position);
void moveTo(QWidget *widget, QPoint position);
void release(QWidget *widget, Qt::MouseButton button, QPoint position);

// A place in a widget's own pixels. Not explicit: a widget alone stands for
// its centre.
struct Spot {
    Spot(QWidget *at);
    Spot(QWidget *at, QPoint place);

    QWidget *widget;
    QPoint position;
};

// Two clicks in quick succession: where the second lands on the first, Qt
// gives its press as a double click. Both places are taken before the first
// click acts, so the second may be on a window that this click brings up.
void doubleClick(Spot first, Spot second, Qt::MouseButton button = Qt::LeftButton);
void doubleClick(Spot spot, Qt::MouseButton button = Qt::LeftButton);

// A press and release with no move in between.
void click(Spot spot, Qt::MouseButton button = Qt::LeftButton);

} // namespace testsupport
