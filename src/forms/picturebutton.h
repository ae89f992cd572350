#pragma once

#include "controls/controlarray.h"
#include "controls/picturebox.h"
#include "pictures/buttonpictures.h"

#include <QImage>

#include <cstdint>

namespace forms {

// A button drawn as two pictures at one place: element 0 the normal look above
// element 1 the pressed look. Which element is visible is its whole state.
class PictureButton : public controls::ControlArray<controls::PictureBox> {
public:
    enum class PressedPicture { Hidden, Beneath };

    PictureButton(QWidget *form, const QString &name, const controls::TwipsRect &place,
                  const QImage &normal, const QImage &pressed, const QString &caption,
                  PressedPicture pressedAtLoad = PressedPicture::Hidden);
    // A captioned button (EXIT, BACK, NEXT, OK, PROGRAM): its two pill pictures, and its
    // caption for a screen reader.
    PictureButton(QWidget *form, const QString &name, const controls::TwipsRect &place,
                  pictures::ButtonCaption caption,
                  PressedPicture pressedAtLoad = PressedPicture::Hidden);

    // A form's press and release handlers of this button, for both elements.
    template <typename Form>
    void wire(Form *form,
              void (Form::*down)(std::int16_t, std::int16_t, std::int16_t, float, float),
              void (Form::*up)(std::int16_t, std::int16_t, std::int16_t, float, float)) {
        setMouseDown([form, down](auto... arguments) { (form->*down)(arguments...); });
        setMouseUp([form, up](auto... arguments) { (form->*up)(arguments...); });
    }

    // Both elements raise the same handlers, told apart by Index.
    void setMouseDown(const controls::PictureBox::MouseHandler &handler);
    void setMouseMove(const controls::PictureBox::MouseHandler &handler);
    void setMouseUp(const controls::PictureBox::MouseHandler &handler);

    // The press: element 0 hidden, then element 1 shown.
    void press();
    // The release: element 1 hidden, then element 0 shown.
    void release();
};

} // namespace forms
