/*
 * Builds a two-picture button from two PictureBoxes at one place, indexed 0 and 1, and draws press
 * and release by switching which one shows. The handler setters copy one handler into both
 * elements, so events reach the form whichever element is under the pointer.
 */
#include "forms/picturebutton.h"

namespace forms {

PictureButton::PictureButton(QWidget *form, const QString &name, const controls::TwipsRect &place,
                             const QImage &normal, const QImage &pressed, const QString &caption,
                             PressedPicture pressedAtLoad) {
    for (std::int16_t index : {0, 1}) {
        auto &element = add(std::make_unique<controls::PictureBox>(form, name, index, place));
        element.setPicture(index == 0 ? normal : pressed);
        element.setAccessibleName(caption);
    }
    (*this)(0).raise();
    (*this)(1).setVisible(pressedAtLoad == PressedPicture::Beneath);
}

PictureButton::PictureButton(QWidget *form, const QString &name, const controls::TwipsRect &place,
                             pictures::ButtonCaption caption, PressedPicture pressedAtLoad)
    : PictureButton(form, name, place, pictures::buttonPicture(caption, false),
                    pictures::buttonPicture(caption, true), pictures::buttonText(caption),
                    pressedAtLoad) {}

void PictureButton::setMouseDown(const controls::PictureBox::MouseHandler &handler) {
    (*this)(0).MouseDown = handler;
    (*this)(1).MouseDown = handler;
}

void PictureButton::setMouseMove(const controls::PictureBox::MouseHandler &handler) {
    (*this)(0).MouseMove = handler;
    (*this)(1).MouseMove = handler;
}

void PictureButton::setMouseUp(const controls::PictureBox::MouseHandler &handler) {
    (*this)(0).MouseUp = handler;
    (*this)(1).MouseUp = handler;
}

// A hidden PictureBox stays in place, so a press that began on element 0 still reaches its
// mouse-up after this.
void PictureButton::press() {
    (*this)(0).setVisible(false);
    (*this)(1).setVisible(true);
}

void PictureButton::release() {
    (*this)(1).setVisible(false);
    (*this)(0).setVisible(true);
}

} // namespace forms
