#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace controls {

class MouseReceiver;

// Delivers the mouse events of the program's forms and picture boxes. Qt drops
// its own implicit grab when the pressed widget hides (as a picture button's
// normal picture does on a press), so the capture is kept here instead.
class MouseRouter : public QObject {
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The form or picture box that got the press, until every button is up or
    // it is disabled.
    QPointer<QWidget> m_capture;
};

} // namespace controls
