#pragma once

#include "forms/page.h"
#include "platform/controlarray.h"
#include "platform/label.h"
#include "platform/mscomm.h"
#include "platform/sharedform.h"
#include "platform/textbox.h"
#include "platform/timer.h"

#include <QString>

#include <cstdint>

namespace platform {
class BinaryFile;
}

namespace forms {

// The programming page, page 4: the device setup block, the PROGRAM button and
// the progress of the programming run.
class Program : public forms::Page, public platform::SharedForm<Program> {
public:
    Program();

    platform::Label ProgDev;
    platform::TextBox FileInfo;
    platform::TextBox DevSetup;
    forms::PictureButton ProgButton;
    platform::ControlArray<platform::Label> ProgBar;
    platform::Label PercentText;
    platform::Label StatusString;
    forms::PictureButton BackButton;
    platform::Timer WaitTimer;
    platform::MSComm MSComm1;

    // The reply collection, shared by the programming run and MSComm1_OnComm.
    bool AwaitingReply = false;
    QString ExpectedReply;
    QString ReplyText;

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
    enum class RunEnd { Completed, LoadFileMissing, Failed };

    void deviceSetupShow();
    void unavailableFileReport();

    RunEnd programmingRun(platform::BinaryFile &loadFile);
    RunEnd exchange(platform::BinaryFile &loadFile, bool secondDevice);
    void portSetup(bool secondDevice);
    bool commandStringSend(platform::BinaryFile &loadFile);
    bool replyWait();
    bool codeTransfer(platform::BinaryFile &loadFile, std::int64_t FileLength);
    bool drainWait();
    void finalPause();
    void progressReset();
    void runCleanUp(platform::BinaryFile &loadFile);
    void setButtonsEnabled(bool enabled);
};

} // namespace forms
