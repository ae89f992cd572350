#pragma once

#include "pictures/buttonpictures.h"
#include "platform/controlarray.h"
#include "platform/picturebox.h"

#include <QImage>

namespace forms {

// A button drawn as two pictures at one place: element 0 the normal look above
// element 1 the pressed look. Which element is visible is its whole state.
class PictureButton : public platform::ControlArray<platform::PictureBox> {
public:
    enum class PressedPicture { Hidden, Beneath };

    PictureButton(QWidget *form, const QString &name, const platform::TwipsRect &place,
                  const QImage &normal, const QImage &pressed, const QString &caption,
                  PressedPicture pressedAtLoad = PressedPicture::Hidden);
    // A captioned button (EXIT, BACK, NEXT, OK, PROGRAM): its two pill pictures, and its
    // caption for a screen reader.
    PictureButton(QWidget *form, const QString &name, const platform::TwipsRect &place,
                  pictures::ButtonCaption caption,
                  PressedPicture pressedAtLoad = PressedPicture::Hidden);

    // Both elements raise the same handlers, told apart by Index.
    void setMouseDown(const platform::PictureBox::MouseHandler &handler);
    void setMouseMove(const platform::PictureBox::MouseHandler &handler);
    void setMouseUp(const platform::PictureBox::MouseHandler &handler);

    // The press: element 0 hidden, then element 1 shown.
    void press();
    // The release: element 1 hidden, then element 0 shown.
    void release();
};

} // namespace forms
