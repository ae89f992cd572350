#include "forms/program.h"

#include "forms/devices.h"
#include "forms/program_badtransmit.h"
#include "forms/program_noreply.h"
#include "forms/selcom.h"
#include "forms/selfile.h"
#include "forms/selfile_badfile.h"
#include "forms/selfile_badfile2.h"
#include "loadfile/loadfilereader.h"
#include "loadfile/stringtarget.h"
#include "platform/binaryfile.h"
#include "platform/colors.h"
#include "platform/doevents.h"
#include "platform/error.h"
#include "platform/standarderror.h"
#include "programming/progress.h"

#include <chrono>
#include <limits>
#include <optional>
#include <string>

namespace forms {

using loadfile::OpenOutcome;

namespace {

constexpr platform::TwipsRect ProgBarPlace{2400, 3180, 3000, 300};

const QString FlashClear = QStringLiteral("FLASH CLEAR");
const QString WaitingForReply = QStringLiteral("... Waiting For A Reply From The QOR Corvex ...");
constexpr std::int16_t ReplyTickLimit = 60;
constexpr int ReplyTickInterval = 1000;
constexpr int FinalPauseInterval = 3000;
// A transmit buffer that has not gone down for this long is held by the line (flow
// control, a stuck adapter): the run gives up rather than keep the page locked. Scaled
// like the timers, so that tests need not wait it out.
constexpr std::chrono::milliseconds DrainStallLimit{10000};

// Every message of this page stands over the port page's rectangle.
template <typename Message> void report() {
    forms::showMessageForm<Message>(forms::SelCom::instance());
}

// The device setup block of the open load file, less its end marker; none when its start
// marker is missing. Throws when a read fails.
std::optional<std::string> deviceSetupBlock(platform::BinaryFile &loadFile) {
    if (!loadfile::markerScan(loadFile, loadfile::markers::DeviceSetup)) {
        return std::nullopt;
    }
    loadfile::skipTwoBytes(loadFile);
    loadfile::StringTarget block;
    loadfile::sectionCollection(loadFile, loadfile::markers::EndDeviceSetup, {&block});
    loadfile::endCut(block, loadfile::DeviceSetupCut);
    return block.text();
}

} // namespace

Program::Program()
    : Page(QStringLiteral("Program"))
    , ProgDev(this, QStringLiteral("ProgDev"), {1737, 150, 3500, 330}, Qt::AlignHCenter, 9.75f)
    , FileInfo(this, QStringLiteral("FileInfo"), {705, 525, 5535, 315},
               platform::TextBox::Lines::One, Qt::ScrollBarAlwaysOff, 8.25f)
    , DevSetup(this, QStringLiteral("DevSetup"), {705, 1320, 5535, 1530},
               platform::TextBox::Lines::Many, Qt::ScrollBarAlwaysOn, 8.25f)
    , ProgButton(this, QStringLiteral("ProgButton"), {825, 3090, 1290, 450},
                 pictures::ButtonCaption::Program)
    , PercentText(this, QStringLiteral("PercentText"), {5550, 3195, 525, 300}, Qt::AlignLeft, 9.75f)
    , StatusString(this, QStringLiteral("StatusString"), {120, 3600, 6750, 300}, Qt::AlignHCenter,
                   9.75f)
    , BackButton(backButton())
    , WaitTimer(QStringLiteral("WaitTimer")) {
    for (std::int16_t index : {0, 1}) {
        const platform::TwipsRect place{ProgBarPlace.left, ProgBarPlace.top,
                                        index == 0 ? ProgBarPlace.width : 15, ProgBarPlace.height};
        auto &bar = ProgBar.add(std::make_unique<platform::Label>(
            this, QStringLiteral("ProgBar(%1)").arg(index), place, Qt::AlignLeft, 9.75f));
        bar.setSingleBorder();
        bar.setColors(platform::Navy, index == 0 ? platform::PageGrey : platform::Navy);
    }
    ProgBar(1).raise();
    PercentText.setCaption(QStringLiteral("0 %"));
    // "100 %" is a little wider than its place: wrapped, its "%" would fall out of sight.
    PercentText.setWordWrap(false);
    BackButton.setMouseDown([this](auto... arguments) { BackButton_MouseDown(arguments...); });
    BackButton.setMouseUp([this](auto... arguments) { BackButton_MouseUp(arguments...); });
    ProgButton.setMouseDown([this](auto... arguments) { ProgButton_MouseDown(arguments...); });
    ProgButton.setMouseUp([this](auto... arguments) { ProgButton_MouseUp(arguments...); });
    WaitTimer.TimerEvent = [this] { WaitTimer_Timer(); };
    MSComm1.OnComm = [this] { MSComm1_OnComm(); };
}

void Program::Form_Activate() {
    if (rebuildDue()) {
        deviceSetupShow();
    }
    setTag(QStringLiteral("1"));
}

void Program::deviceSetupShow() {
    DevSetup.setText({});
    platform::BinaryFile loadFile;
    if (loadfile::loadFileOpen(loadFile, forms::SelFile::instance().selectedFilePath()) !=
        OpenOutcome::Opened) {
        unavailableFileReport();
        return;
    }
    std::optional<std::string> block;
    if (platform::attempt([&] { block = deviceSetupBlock(loadFile); })) {
        unavailableFileReport();
    } else if (!block) {
        report<forms::SelFile_BadFile2>();
    } else {
        DevSetup.setText(QString::fromLatin1(*block));
    }
    loadFile.close();
}

void Program::unavailableFileReport() {
    forms::SelFile::instance().setTag(QStringLiteral("0"));
    FileInfo.setText({});
    forms::SelCom::instance().FileInfo.setText({});
    report<forms::SelFile_BadFile>();
}

void Program::BackButton_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    BackButton.press();
}

void Program::BackButton_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    BackButton.release();
    handOver(forms::SelCom::instance());
}

void Program::ProgButton_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    ProgButton.press();
}

void Program::ProgButton_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    ProgButton.release();
    setButtonsEnabled(false);
    platform::BinaryFile loadFile;
    if (programmingRun(loadFile) != RunEnd::LoadFileMissing) {
        progressReset();
    }
    runCleanUp(loadFile);
}

Program::RunEnd Program::programmingRun(platform::BinaryFile &loadFile) {
    const bool secondDevice =
        ProgDev.Caption().compare(forms::CorvexTexts.title, Qt::CaseInsensitive) == 0;
    // The message form has no room for the reason: standard error gets it.
    if (platform::attempt([&] { portSetup(secondDevice); }, platform::noteOnStandardError)) {
        report<forms::Program_BadTransmit>();
        return RunEnd::Failed;
    }
    switch (loadfile::loadFileOpen(loadFile, forms::SelFile::instance().selectedFilePath())) {
    case OpenOutcome::Missing:
        report<forms::SelFile_BadFile>();
        return RunEnd::LoadFileMissing;
    case OpenOutcome::NotOpened:
        report<forms::SelFile_BadFile>();
        return RunEnd::Failed;
    case OpenOutcome::Opened:
        break;
    }
    // The exchange tests its own failures; what still fails here is a read of the load
    // file, which ends the run before the chunk it was filling goes out.
    RunEnd end = RunEnd::Failed;
    if (platform::attempt([&] { end = exchange(loadFile, secondDevice); })) {
        report<forms::SelFile_BadFile>();
        return RunEnd::Failed;
    }
    return end;
}

Program::RunEnd Program::exchange(platform::BinaryFile &loadFile, bool secondDevice) {
    const std::int64_t FileLength = loadFile.length();
    if (secondDevice) {
        if (!commandStringSend(loadFile)) {
            return RunEnd::Failed;
        }
        if (!replyWait()) {
            report<forms::Program_NoReply>();
            return RunEnd::Failed;
        }
    }
    if (!loadfile::markerScan(loadFile, loadfile::markers::Code)) {
        report<forms::SelFile_BadFile2>();
        return RunEnd::Failed;
    }
    loadfile::skipTwoBytes(loadFile);
    if (!codeTransfer(loadFile, FileLength)) {
        report<forms::Program_BadTransmit>();
        return RunEnd::Failed;
    }
    finalPause();
    return RunEnd::Completed;
}

void Program::portSetup(bool secondDevice) {
    const platform::ListBox &ports = forms::SelCom::instance().ComPort;
    MSComm1.setCommPort(ports.ItemData(ports.ListIndex()));
    MSComm1.setSettings(secondDevice ? QStringLiteral("9600,n,8,1")
                                     : QStringLiteral("115200,n,8,1"));
    MSComm1.setPortOpen(true);
}

// Sends the command string block and arms the reply collection; false after a failure,
// which it has reported.
bool Program::commandStringSend(platform::BinaryFile &loadFile) {
    if (!loadfile::markerScan(loadFile, loadfile::markers::CommandString)) {
        report<forms::SelFile_BadFile2>();
        return false;
    }
    loadfile::skipTwoBytes(loadFile);
    loadfile::StringTarget commandText;
    loadfile::sectionCollection(loadFile, loadfile::markers::EndCommandString, {&commandText});
    // A block too short for the cut has no command in it: nothing is sent.
    if (!loadfile::endCut(commandText, loadfile::CommandStringCut)) {
        commandText.setText({});
    }
    AwaitingReply = true;
    ExpectedReply = FlashClear;
    ReplyText.clear();
    const std::string command = commandText.text();
    if (!command.empty() &&
        platform::attempt([&] { MSComm1.setOutput(QString::fromLatin1(command)); })) {
        report<forms::Program_BadTransmit>();
        return false;
    }
    return true;
}

// Blinks the status line until the reply has come or the 60th tick; false when it did
// not come.
bool Program::replyWait() {
    StatusString.setCaption(WaitingForReply);
    StatusString.setVisible(true);
    std::int16_t ReplyTicks = 0;
    WaitTimer.setInterval(ReplyTickInterval);
    WaitTimer.setTag(QStringLiteral("0"));
    WaitTimer.setEnabled(true);
    do {
        platform::doEvents();
        if (WaitTimer.Tag().toDouble() == 1) {
            WaitTimer.setTag(QStringLiteral("0"));
            ++ReplyTicks;
            StatusString.setVisible(!StatusString.Visible());
        }
    } while (AwaitingReply && ReplyTicks != ReplyTickLimit);
    WaitTimer.setEnabled(false);
    StatusString.setVisible(false);
    StatusString.setCaption({});
    return !AwaitingReply;
}

// Sends the code section in chunks of the transmit buffer's size, the last one with the
// filler character behind the bytes left; false when a chunk could not be sent.
bool Program::codeTransfer(platform::BinaryFile &loadFile, std::int64_t FileLength) {
    const std::int64_t StartPos = loadFile.position();
    std::int64_t ChunkSize = MSComm1.OutBufferSize();
    while (!loadFile.eof()) {
        if (FileLength - loadFile.position() <= ChunkSize) {
            ChunkSize = FileLength - loadFile.position() + 1;
        }
        std::string chunk(static_cast<std::size_t>(ChunkSize), ' ');
        loadFile.read(chunk);
        if (platform::attempt([&] { MSComm1.setOutput(QString::fromLatin1(chunk)); })) {
            return false;
        }
        if (!drainWait()) {
            return false;
        }
        const float Fraction =
            programming::progressFraction(loadFile.position(), StartPos, FileLength);
        ProgBar(1).setWidth(programming::progressWidth(ProgBar(0).Width(), Fraction));
        PercentText.setCaption(programming::percentText(Fraction));
    }
    return true;
}

// Lets events run until the transmit buffer is empty; false when the port has gone or
// the buffer stopped going down.
bool Program::drainWait() {
    using Clock = std::chrono::steady_clock;
    const auto stallLimit =
        std::chrono::duration<double, std::milli>(DrainStallLimit) * platform::Timer::timeScale();
    int lowest = std::numeric_limits<int>::max();
    Clock::time_point lastFall = Clock::now();
    for (;;) {
        platform::doEvents();
        int count = 0;
        if (platform::attempt([&] { count = MSComm1.OutBufferCount(); })) {
            return false;
        }
        if (count == 0) {
            return true;
        }
        const Clock::time_point now = Clock::now();
        if (count < lowest) {
            lowest = count;
            lastFall = now;
        } else if (now - lastFall >= stallLimit) {
            return false;
        }
    }
}

void Program::finalPause() {
    WaitTimer.setInterval(FinalPauseInterval);
    WaitTimer.setTag(QStringLiteral("0"));
    WaitTimer.setEnabled(true);
    while (WaitTimer.Tag().toDouble() == 0) {
        platform::doEvents();
    }
    WaitTimer.setEnabled(false);
}

void Program::progressReset() {
    ProgBar(1).setWidth(0);
    PercentText.setCaption(QStringLiteral("0%"));
}

void Program::runCleanUp(platform::BinaryFile &loadFile) {
    loadFile.close();
    MSComm1.setPortOpen(false);
    setButtonsEnabled(true);
}

void Program::setButtonsEnabled(bool enabled) {
    for (forms::PictureButton *button : {&ProgButton, &BackButton, &ExitButton}) {
        (*button)(0).setEnabled(enabled);
        (*button)(1).setEnabled(enabled);
    }
}

void Program::WaitTimer_Timer() {
    WaitTimer.setTag(QStringLiteral("1"));
}

void Program::MSComm1_OnComm() {
    if (MSComm1.CommEvent() != platform::MSComm::ReceiveEvent || !AwaitingReply) {
        return;
    }
    while (MSComm1.InBufferCount() > 0 && AwaitingReply) {
        const qsizetype kept = ExpectedReply.size() - 1;
        ReplyText = ReplyText.left(kept) + MSComm1.Input();
        if (ReplyText == ExpectedReply) {
            AwaitingReply = false;
        }
    }
}

} // namespace forms
