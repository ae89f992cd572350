#pragma once

#include "forms/page.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/sharedform.h"
#include "platform/textbox.h"

namespace forms {

// The port page, page 3: the serial ports that can be opened, one of them chosen.
class SelCom : public Page, public platform::SharedForm<SelCom> {
public:
    SelCom();

    platform::Label ProgDev;
    platform::TextBox FileInfo;
    platform::Label Label1;
    platform::ListBox ComPort;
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
