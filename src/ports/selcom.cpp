/*
 * Builds the port-choice page (a title, the load file's info line, a caption and the port choice)
 * and wires its Back and Next buttons. Each button shows pressed on mouse down and released on
 * mouse up. Back's release then hands over to the loadfile::SelFile page, while Next's release
 * leaves the page as it is.
 */
#include "ports/selcom.h"

#include "loadfile/selfile.h"

namespace ports {

SelCom::SelCom()
    : Page(QStringLiteral("SelCom"))
    , ProgDev(this, QStringLiteral("ProgDev"), {1737, 150, 3500, 330}, Qt::AlignHCenter, 9.75f)
    , FileInfo(this, QStringLiteral("FileInfo"), {705, 525, 5535, 315},
               platform::TextBox::Lines::One, Qt::ScrollBarAlwaysOff, 8.25f)
    , Label1(this, QStringLiteral("Label1"), {2550, 1305, 1830, 270}, Qt::AlignHCenter, 9.75f)
    , ComPort(this, QStringLiteral("ComPort"), {2640, 1665, 1695, 1470}, 9.75f)
    , BackButton(backButton())
    , NextButton(nextButton()) {
    Label1.setCaption(QStringLiteral("Select A Com Port"));
    // The lambdas pass whatever arguments the button gives straight on to the matching handler.
    BackButton.setMouseDown([this](auto... arguments) { BackButton_MouseDown(arguments...); });
    BackButton.setMouseUp([this](auto... arguments) { BackButton_MouseUp(arguments...); });
    NextButton.setMouseDown([this](auto... arguments) { NextButton_MouseDown(arguments...); });
    NextButton.setMouseUp([this](auto... arguments) { NextButton_MouseUp(arguments...); });
}

void SelCom::BackButton_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    BackButton.press();
}

void SelCom::BackButton_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    BackButton.release();
    handOver(loadfile::SelFile::instance());
}

void SelCom::NextButton_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    NextButton.press();
}

void SelCom::NextButton_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    NextButton.release();
}

} // namespace ports
