#include "forms/selcom.h"

#include "forms/program.h"
#include "forms/selcom_nocom.h"
#include "forms/selcom_nofreecom.h"
#include "forms/selfile.h"
#include "platform/error.h"
#include "platform/mscomm.h"
#include "platform/serialports.h"
#include "platform/standarderror.h"

namespace forms {

namespace {

// "Com:" and the number right-aligned to 8 characters: the number is written with
// a blank in front, the place of its sign.
QString portEntry(int port) {
    const QString prefix = port < 10 ? QStringLiteral("Com:  ") : QStringLiteral("Com: ");
    return prefix + QLatin1Char(' ') + QString::number(port);
}

// The page only leaves a port out, so the reason goes to standard error; a number the
// system lists no device for is no failure, and every scan would repeat it.
void noteOpenFailure(const platform::Error &error) {
    if (error.number() != platform::errors::PortUnlisted) {
        platform::noteOnStandardError(error);
    }
}

} // namespace

SelCom::SelCom()
    : Page(QStringLiteral("SelCom"))
    , ProgDev(titleLabel())
    , FileInfo(this, QStringLiteral("FileInfo"), {705, 525, 5535, 315},
               controls::TextBox::Lines::One, Qt::ScrollBarAlwaysOff, 8.25f)
    , Label1(this, QStringLiteral("Label1"), {2550, 1305, 1830, 270}, Qt::AlignHCenter, 9.75f)
    , ComPort(this, QStringLiteral("ComPort"), {2640, 1665, 1695, 1470}, 9.75f)
    , BackButton(backButton())
    , NextButton(nextButton()) {
    Label1.setCaption(QStringLiteral("Select A Com Port"));
    BackButton.wire(this, &SelCom::BackButton_MouseDown, &SelCom::BackButton_MouseUp);
    NextButton.wire(this, &SelCom::NextButton_MouseDown, &SelCom::NextButton_MouseUp);
}

void SelCom::Form_Activate() {
    if (!rebuildDue()) {
        return;
    }
    ComPort.Clear();
    platform::MSComm &MSComm1 = Program::instance().MSComm1;
    // One look at the system's ports for the whole scan, kept for the programming run.
    MSComm1.takePortMap();
    for (int port = platform::FirstSerialPort; port <= platform::LastSerialPort; ++port) {
        const bool numberFailed = platform::attempt([&] { MSComm1.setCommPort(port); });
        const bool openFailed =
            platform::attempt([&] { MSComm1.setPortOpen(true); }, noteOpenFailure);
        if (!numberFailed && !openFailed) {
            ComPort.AddItem(portEntry(port));
            platform::attempt([&] { ComPort.setItemData(ComPort.NewIndex(), port); });
        }
        if (MSComm1.PortOpen()) {
            platform::attempt([&] { MSComm1.setPortOpen(false); });
        }
    }
    if (ComPort.ListCount() == 0) {
        showMessageForm<SelCom_NoFreeCom>(*this);
    }
    markCurrent();
}

void SelCom::BackButton_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    BackButton.press();
}

void SelCom::BackButton_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    BackButton.release();
    handOver(SelFile::instance());
}

void SelCom::NextButton_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    NextButton.press();
}

// Every press asks the programming page to read the device setup block again,
// whether or not it is shown.
void SelCom::NextButton_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    auto &program = Program::instance();
    program.askRebuild();
    NextButton.release();
    if (ComPort.ListIndex() == -1) {
        showMessageForm<SelCom_NoCom>(*this);
    } else {
        handOver(program);
    }
}

} // namespace forms
