/*
 * The device page: two device pictures whose hover text and pressed state follow the mouse. A move
 * over the page background releases both pictures and clears the hover text. A move over a picture
 * samples its colour to tell the device from its grey surround. A release counts as the device
 * choice: it sets the title on the three later pages, sets the file mask, and asks the file and
 * port pages to rebuild before handing over to the file page.
 */
#include "forms/seldev.h"

#include "forms/devices.h"
#include "forms/program.h"
#include "forms/selcom.h"
#include "forms/selfile.h"
#include "pictures/devicepictures.h"

namespace forms {

namespace {

// The exact grey around a device in its normal picture: pointing at it is pointing off the device.
constexpr std::int32_t OffDeviceGrey = 0x00CDCDCD;
// A colour of -1 from Point is handled like the grey surround, as off the device.
constexpr std::int32_t OutsideTheBox = -1;

} // namespace

SelDev::SelDev()
    : Page(QStringLiteral("SelDev"))
    , SelDevToProg(this, QStringLiteral("SelDevToProg"), {1965, 450, 3045, 300}, Qt::AlignHCenter,
                   9.75f)
    , QOR4710(this, QStringLiteral("QOR4710"), {645, 1050, 2475, 2625},
              pictures::devicePicture(pictures::Device::QOR4710, false),
              pictures::devicePicture(pictures::Device::QOR4710, true), QStringLiteral("QOR 4710"),
              PictureButton::PressedPicture::Beneath)
    , Corvex(this, QStringLiteral("Corvex"), {3750, 1050, 2520, 2520},
             pictures::devicePicture(pictures::Device::Corvex, false),
             pictures::devicePicture(pictures::Device::Corvex, true), QStringLiteral("QOR Corvex"))
    , WhichDevice(this, QStringLiteral("WhichDevice"), {2895, 3930, 1500, 300}, Qt::AlignLeft,
                  9.75f) {
    // The start-up page is centred on screen, and its exit button's second picture is shown.
    setStartUpPosition(StartUpPosition::CenterScreen);
    ExitButton(1).setVisible(true);
    SelDevToProg.setCaption(QStringLiteral("Select The Device To Program"));
    QOR4710.wire(this, &SelDev::QOR4710_MouseDown, &SelDev::QOR4710_MouseUp);
    // Each move on a picture is forwarded with all its arguments to that picture's handler.
    QOR4710.setMouseMove([this](auto... arguments) { QOR4710_MouseMove(arguments...); });
    Corvex.wire(this, &SelDev::Corvex_MouseDown, &SelDev::Corvex_MouseUp);
    Corvex.setMouseMove([this](auto... arguments) { Corvex_MouseMove(arguments...); });
}

// The three later pages are created up front through instance(), so their controls exist before a
// device choice writes their captions.
void SelDev::Form_Load() {
    SelFile::instance();
    SelCom::instance();
    Program::instance();
    dragAtRest();
}

// Pointing at the page background clears the hover text and lets go of both pictures; while
// Dragging, it also moves the drag on.
void SelDev::Form_MouseMove(std::int16_t, std::int16_t, float X, float Y) {
    WhichDevice.setCaption(QStringLiteral(" "));
    QOR4710.release();
    Corvex.release();
    if (Dragging) {
        dragMoveStep(X, Y);
    }
}

void SelDev::QOR4710_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    QOR4710.press();
}

void SelDev::QOR4710_MouseMove(std::int16_t, std::int16_t Button, std::int16_t, float X, float Y) {
    hoverCheck(QOR4710, QOR4710Texts.hoverText, Button, X, Y);
}

void SelDev::QOR4710_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    deviceChoice(QOR4710, QOR4710Texts.title, QOR4710Texts.fileMask);
}

void SelDev::Corvex_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    Corvex.press();
}

void SelDev::Corvex_MouseMove(std::int16_t, std::int16_t Button, std::int16_t, float X, float Y) {
    hoverCheck(Corvex, CorvexTexts.hoverText, Button, X, Y);
}

void SelDev::Corvex_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    deviceChoice(Corvex, CorvexTexts.title, CorvexTexts.fileMask);
}

void SelDev::hoverCheck(PictureButton &device, const QString &hoverText, std::int16_t Button,
                        float X, float Y) {
    // Samples picture 0 when it is visible, otherwise picture 1, so the test follows whichever
    // picture is shown.
    controls::PictureBox &sampled = device(0).Visible() ? device(0) : device(1);
    const std::int32_t colour = sampled.Point(X, Y);
    // Off the device the hover text goes and the picture is released, so a press dragged off the
    // device ends there.
    if (colour == OffDeviceGrey || colour == OutsideTheBox) {
        WhichDevice.setCaption(QStringLiteral(" "));
        device.release();
    } else if (Button == 0) {
        WhichDevice.setCaption(hoverText);
    }
}

// Titles go to all three later pages before the rebuild requests, so each rebuilt page shows the
// new device.
void SelDev::deviceChoice(PictureButton &device, const QString &title, const QString &fileMask) {
    device.release();
    auto &selFile = SelFile::instance();
    auto &selCom = SelCom::instance();
    selFile.ProgDev.setCaption(title);
    selCom.ProgDev.setCaption(title);
    Program::instance().ProgDev.setCaption(title);
    selFile.FileList.setPattern(fileMask);
    selFile.askRebuild();
    selCom.askRebuild();
    handOver(selFile);
}

} // namespace forms
