/*
 * Builds the programming page: title, file info, a scrolling device-setup box, the PROGRAM button
 * with its up and down pictures, a percent caption, a status line, Back and the WaitTimer. The
 * progress bar is a two-label control array on one spot: index 0 spans the track with Navy and
 * PageGrey colours, and index 1 is a narrow all-Navy strip over it. Back's release returns to the
 * ports::SelCom page, while PROGRAM's mouse handlers only press and release it.
 */
#include "programming/program.h"

#include "pictures/buttonpictures.h"
#include "platform/colors.h"
#include "ports/selcom.h"

namespace programming {

using pictures::ButtonCaption;
using pictures::buttonPicture;

namespace {

// The track is 3000 twips wide from 2400 and ends at 5400, so PercentText at 5550 sits 150 twips
// to its right.
constexpr platform::TwipsRect ProgBarPlace{2400, 3180, 3000, 300};

} // namespace

Program::Program()
    : Page(QStringLiteral("Program"))
    , ProgDev(this, QStringLiteral("ProgDev"), {1737, 150, 3500, 330}, Qt::AlignHCenter, 9.75f)
    , FileInfo(this, QStringLiteral("FileInfo"), {705, 525, 5535, 315},
               platform::TextBox::Lines::One, Qt::ScrollBarAlwaysOff, 8.25f)
    , DevSetup(this, QStringLiteral("DevSetup"), {705, 1320, 5535, 1530},
               platform::TextBox::Lines::Many, Qt::ScrollBarAlwaysOn, 8.25f)
    , ProgButton(this, QStringLiteral("ProgButton"), {825, 3090, 1290, 450},
                 buttonPicture(ButtonCaption::Program, false),
                 buttonPicture(ButtonCaption::Program, true), QStringLiteral("PROGRAM"))
    , PercentText(this, QStringLiteral("PercentText"), {5550, 3195, 525, 300}, Qt::AlignLeft, 9.75f)
    , StatusString(this, QStringLiteral("StatusString"), {120, 3600, 6750, 300}, Qt::AlignHCenter,
                   9.75f)
    , BackButton(backButton())
    , WaitTimer(QStringLiteral("WaitTimer")) {
    for (std::int16_t index : {0, 1}) {
        // Both labels share the track's left, top and height; index 0 takes the full 3000-twip
        // width, and index 1 starts 15 twips wide.
        const platform::TwipsRect place{ProgBarPlace.left, ProgBarPlace.top,
                                        index == 0 ? ProgBarPlace.width : 15, ProgBarPlace.height};
        auto &bar = ProgBar.add(std::make_unique<platform::Label>(
            this, QStringLiteral("ProgBar(%1)").arg(index), place, Qt::AlignLeft, 9.75f));
        bar.setSingleBorder();
        bar.setColors(platform::Navy, index == 0 ? platform::PageGrey : platform::Navy);
    }
    // Raised so the strip stays drawn above the track label where they overlap.
    ProgBar(1).raise();
    PercentText.setCaption(QStringLiteral("0 %"));
    BackButton.setMouseDown([this](auto... arguments) { BackButton_MouseDown(arguments...); });
    BackButton.setMouseUp([this](auto... arguments) { BackButton_MouseUp(arguments...); });
    ProgButton.setMouseDown([this](auto... arguments) { ProgButton_MouseDown(arguments...); });
    ProgButton.setMouseUp([this](auto... arguments) { ProgButton_MouseUp(arguments...); });
}

void Program::BackButton_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    BackButton.press();
}

void Program::BackButton_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    BackButton.release();
    handOver(ports::SelCom::instance());
}

void Program::ProgButton_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    ProgButton.press();
}

void Program::ProgButton_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    ProgButton.release();
}

} // namespace programming
