/*
 * Declares the device page with its two picture buttons and a caption naming the device under the
 * pointer. Each picture has down, move and up handlers; the moves share hoverCheck and the
 * releases share deviceChoice.
 */
#pragma once

#include "controls/label.h"
#include "controls/sharedform.h"
#include "forms/page.h"

namespace forms {

// The device page, page 1 and the start-up form: the two devices side by side.
class SelDev : public Page, public controls::SharedForm<SelDev> {
public:
    SelDev();

    controls::Label SelDevToProg;
    PictureButton QOR4710;
    PictureButton Corvex;
    controls::Label WhichDevice;

    void Form_Load() override;
    void Form_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) override;

    void QOR4710_MouseDown(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                           float Y);
    void QOR4710_MouseMove(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                           float Y);
    void QOR4710_MouseUp(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                         float Y);
    void Corvex_MouseDown(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                          float Y);
    void Corvex_MouseMove(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                          float Y);
    void Corvex_MouseUp(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                        float Y);

private:
    // Button is the mouse button state passed by the move; hover text shows only when it is 0.
    void hoverCheck(PictureButton &device, const QString &hoverText, std::int16_t Button, float X,
                    float Y);
    // title and fileMask come from the chosen device's text set.
    void deviceChoice(PictureButton &device, const QString &title, const QString &fileMask);
};

} // namespace forms
