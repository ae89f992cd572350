/*
 * Builds the shared page: a frameless form of fixed size with the page background and an EXIT
 * button that runs the exit sequence. A press on the background starts a drag, and each move
 * shifts the window by the pointer's offset from the press point until release. Pages pass control
 * with handOver, and a desktop close request acts as an EXIT release.
 */
#include "forms/page.h"

#include "forms/exitsequence.h"
#include "pictures/background.h"

namespace forms {

namespace {

constexpr float PageWidth = 6975;
constexpr float PageHeight = 5415;

// Reads the drag start as a number whatever it holds; the empty state before any mouse-up counts
// as 0.
float asNumber(const Page::DragStart &value) {
    return std::visit(
        [](auto held) -> float {
            if constexpr (std::is_same_v<decltype(held), std::monostate>) {
                return 0.0f;
            } else {
                return static_cast<float>(held);
            }
        },
        value);
}

} // namespace

Page::Page(const QString &name)
    : controls::Form(name, PageWidth, PageHeight)
    , ExitButton(this, QStringLiteral("ExitButton"), ExitButtonPlace,
                 pictures::ButtonCaption::Exit) {
    setPicture(pictures::pageBackground());
    ExitButton.wire(this, &Page::ExitButton_MouseDown, &Page::ExitButton_MouseUp);
}

PictureButton Page::backButton() {
    return PictureButton(this, QStringLiteral("BackButton"), BackButtonPlace,
                         pictures::ButtonCaption::Back);
}

PictureButton Page::nextButton() {
    return PictureButton(this, QStringLiteral("NextButton"), NextButtonPlace,
                         pictures::ButtonCaption::Next);
}

controls::Label Page::titleLabel() {
    return controls::Label(this, QStringLiteral("ProgDev"), {1737, 150, 3500, 330},
                           Qt::AlignHCenter, 9.75f);
}

void Page::handOver(Page &next) {
    next.setLeft(Left());
    next.setTop(Top());
    Hide();
    next.Show();
}

void Page::Form_MouseDown(std::int16_t, std::int16_t, float X, float Y) {
    Dragging = true;
    DragStartX = X;
    DragStartY = Y;
}

void Page::Form_MouseMove(std::int16_t, std::int16_t, float X, float Y) {
    if (Dragging) {
        dragMoveStep(X, Y);
    }
}

void Page::Form_MouseUp(std::int16_t, std::int16_t, float, float) {
    dragAtRest();
}

void Page::dragAtRest() {
    // Stored as an int16 zero, so after the first release DragStartX holds a whole number, not a
    // float and not empty.
    DragStartX = std::int16_t{0};
    DragStartY = 0;
    Dragging = false;
}

// The page moves by the pointer's offset from the press point. For example, pressed at X 300 and
// moved to 345, Left grows by 45.
void Page::dragMoveStep(float X, float Y) {
    const float dX = X - asNumber(DragStartX);
    setLeft(Left() + dX);
    const float dY = Y - DragStartY;
    setTop(Top() + dY);
}

void Page::ExitButton_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    ExitButton.press();
}

void Page::ExitButton_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    ExitButton.release();
    exitSequence();
}

void Page::closeRequested() {
    // A hidden page or a disabled EXIT ignores the request; otherwise it runs as a release on
    // element 0 with Button 1.
    if (isVisible() && ExitButton(0).Enabled()) {
        ExitButton_MouseUp(0, 1, 0, 0, 0);
    }
}

} // namespace forms
