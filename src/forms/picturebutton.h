#pragma once

#include "pictures/buttonpictures.h"
#include "platform/controlarray.h"
#include "platform/picturebox.h"

#include <QImage>

#include <cstdint>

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

    // A form's press and release handlers of this button, for both elements.
    template <typename Form>
    void wire(Form *form,
              void (Form::*down)(std::int16_t, std::int16_t, std::int16_t, float, float),
              void (Form::*up)(std::int16_t, std::int16_t, std::int16_t, float, float)) {
        setMouseDown([form, down](auto... arguments) { (form->*down)(arguments...); });
        setMouseUp([form, up](auto... arguments) { (form->*up)(arguments...); });
    }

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
