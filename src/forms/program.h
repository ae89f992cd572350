#pragma once

#include "controls/controlarray.h"
#include "controls/label.h"
#include "controls/sharedform.h"
#include "controls/textbox.h"
#include "forms/page.h"
#include "platform/mscomm.h"
#include "platform/timer.h"
#include "programming/replycollection.h"

#include <cstdint>

namespace forms {

// The programming page, page 4: the device setup block, the PROGRAM button and
// the progress of the programming run. Its reply collection (AwaitingReply,
// ExpectedReply, ReplyText) is shared by the run and MSComm1_OnComm.
class Program : public Page,
                public controls::SharedForm<Program>,
                public programming::ReplyCollection {
public:
    Program();

    controls::Label ProgDev;
    controls::TextBox FileInfo;
    controls::TextBox DevSetup;
    PictureButton ProgButton;
    controls::ControlArray<controls::Label> ProgBar;
    controls::Label PercentText;
    controls::Label StatusString;
    PictureButton BackButton;
    platform::Timer WaitTimer;
    platform::MSComm MSComm1;

    void BackButton_MouseDown(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                              float Y);
    void BackButton_MouseUp(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                            float Y);
    void ProgButton_MouseDown(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                              float Y);
    void ProgButton_MouseUp(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                            float Y);
    void WaitTimer_Timer();
    void MSComm1_OnComm();

protected:
    void Form_Activate() override;

private:
    void deviceSetupShow();
    void unavailableFileReport();
};

} // namespace forms
