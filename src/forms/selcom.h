#pragma once

#include "controls/label.h"
#include "controls/listbox.h"
#include "controls/sharedform.h"
#include "controls/textbox.h"
#include "forms/page.h"

namespace forms {

// The port page, page 3: the serial ports that can be opened, one of them chosen.
class SelCom : public Page, public controls::SharedForm<SelCom> {
public:
    SelCom();

    controls::Label ProgDev;
    controls::TextBox FileInfo;
    controls::Label Label1;
    controls::ListBox ComPort;
    PictureButton BackButton;
    PictureButton NextButton;

    // The port scan, at the first activation after a device choice.
    void Form_Activate() override;

    void BackButton_MouseDown(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                              float Y);
    void BackButton_MouseUp(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                            float Y);
    void NextButton_MouseDown(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                              float Y);
    void NextButton_MouseUp(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                            float Y);
};

} // namespace forms
