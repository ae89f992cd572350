#pragma once

#include "controls/form.h"
#include "controls/label.h"
#include "forms/picturebutton.h"

#include <cstdint>
#include <variant>

namespace forms {

// Where BACK, NEXT and EXIT stand on every page that has them.
inline constexpr controls::TwipsRect BackButtonPlace{2745, 4275, 1050, 450};
inline constexpr controls::TwipsRect NextButtonPlace{4155, 4275, 1050, 450};
inline constexpr controls::TwipsRect ExitButtonPlace{5550, 4275, 1050, 450};

// What the four pages share: the frameless window with the page background,
// dragging by the background, and the EXIT button with the exit sequence.
class Page : public controls::Form {
public:
    // Empty until the page's first mouse-up; a whole number at rest; the
    // press's X while dragging.
    using DragStart = std::variant<std::monostate, std::int16_t, float>;

    DragStart DragStartX;
    float DragStartY = 0;
    bool Dragging = false;

    PictureButton ExitButton;

    void Form_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
    void Form_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
    void Form_MouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y) override;

    void ExitButton_MouseDown(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                              float Y);
    void ExitButton_MouseUp(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                            float Y);

    // The page-reset flag, in the Tag: askRebuild() has the page rebuild its content at its
    // next activation ("0"), which then calls markCurrent() ("1"). Read as a number, so a
    // Tag that is no number (the empty one before the first write) asks for the rebuild too.
    void askRebuild() { setTag(QStringLiteral("0")); }
    void markCurrent() { setTag(QStringLiteral("1")); }
    bool rebuildDue() const { return Tag().toDouble() == 0; }

    // The page hand-over: the next page takes this page's place, this page
    // hides, and the next is shown, its activation running within the show.
    void handOver(Page &next);

protected:
    explicit Page(const QString &name);

    PictureButton backButton();
    PictureButton nextButton();
    // ProgDev, the device title at the top of pages 2 to 4.
    controls::Label titleLabel();

    // The move step of page dragging: the page follows the pointer.
    void dragMoveStep(float X, float Y);
    // The drag values at rest: no drag, both starts 0.
    void dragAtRest();

    // A close request from the desktop acts as EXIT while EXIT can be pressed: on a
    // page on show, outside a programming run. A desktop may ask a hidden page too.
    void closeRequested() override;
};

} // namespace forms
