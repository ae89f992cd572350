/*
 * Tests for the device page, which shows one picture per device and swaps between its normal
 * picture (index 0) and its pressed picture (index 1). Hovering sets a caption naming the device
 * and a press shows the pressed picture. A move over the page itself resets both, and a drag moves
 * the page. Releasing a press that began on a device writes that device's title to the file, port
 * and program pages, sets the file mask and flags, then hands over to the file page.
 */
#include "forms/program.h"
#include "forms/selcom.h"
#include "forms/seldev.h"
#include "forms/selfile.h"
#include "support/mouse.h"
#include "support/pages.h"

#include <gtest/gtest.h>

namespace {

using forms::Program;
using forms::SelCom;
using forms::SelDev;
using forms::SelFile;
using testsupport::moveTo;
using testsupport::press;
using testsupport::release;

// A corner of each device picture is the exact grey; its middle is the device.
const QPoint Corner(1, 1);
// The middles differ because each picture places its device differently.
const QPoint QOR4710Middle(82, 87);
const QPoint CorvexMiddle(84, 84);

// Every test reaches the page through the same singleton, so state left on it by one step is seen
// by the next.
class DevicePage : public testsupport::PagesTest {
protected:
    SelDev &selDev = SelDev::instance();
};

TEST_F(DevicePage, HoverNamesTheDeviceUnderThePointerAndNothingOnTheGrey) {
    struct Case {
        forms::PictureButton *device;
        QPoint at;
        QString caption;
    };
    // The blank caption is a single space, never an empty string, whether the pointer is on a
    // corner or elsewhere off the device.
    const Case cases[] = {
        {&selDev.QOR4710, QOR4710Middle, QStringLiteral("   QOR4710 \u00AE")},
        {&selDev.QOR4710, Corner, QStringLiteral(" ")},
        {&selDev.Corvex, CorvexMiddle, QStringLiteral("QOR Corvex\u2122")},
        {&selDev.Corvex, Corner, QStringLiteral(" ")},
        {&selDev.QOR4710, QPoint(164, 87), QStringLiteral(" ")},
    };
    for (const Case &c : cases) {
        // Moves are sent to the normal picture, which is the one shown while no button is down.
        moveTo(&(*c.device)(0), c.at);
        EXPECT_EQ(selDev.WhichDevice.Caption(), c.caption) << c.at.x() << "," << c.at.y();
    }
}

// Once a press has begun on a device, leaving it restores the normal picture, and coming back does
// not restore the pressed one until the next press.
TEST_F(DevicePage, HoverOffTheDeviceBringsTheNormalPictureBackEvenWithAButtonHeld) {
    moveTo(&selDev.Corvex(0), CorvexMiddle);
    press(&selDev.Corvex(0), Qt::LeftButton, CorvexMiddle);
    EXPECT_TRUE(selDev.Corvex(1).Visible());
    EXPECT_FALSE(selDev.Corvex(0).Visible());

    // Over the pressed picture its lighter surround is not the off-device grey.
    moveTo(&selDev.Corvex(1), Corner);
    // With the button down, the pressed picture stays while the point is still on the device.
    moveTo(&selDev.Corvex(1), CorvexMiddle + QPoint(3, 0));
    EXPECT_TRUE(selDev.Corvex(1).Visible());
    EXPECT_EQ(selDev.WhichDevice.Caption(), QStringLiteral("QOR Corvex\u2122"));

    // A negative x lies outside the picture, so this counts as leaving the device.
    moveTo(&selDev.Corvex(1), QPoint(-30, 40));
    EXPECT_FALSE(selDev.Corvex(1).Visible());
    EXPECT_TRUE(selDev.Corvex(0).Visible());
    EXPECT_EQ(selDev.WhichDevice.Caption(), QStringLiteral(" "));
    moveTo(&selDev.Corvex(1), CorvexMiddle);
    EXPECT_FALSE(selDev.Corvex(1).Visible()) << "the pressed picture waits for the next press";
    EXPECT_EQ(selDev.WhichDevice.Caption(), QStringLiteral(" ")) << "a button is down";

    // The release point is far off the picture, yet the device pressed earlier is still chosen.
    release(&selDev.Corvex(1), Qt::LeftButton, QPoint(-200, 250));
    EXPECT_TRUE(SelFile::instance().isVisible()) << "the release anywhere still chooses";
    EXPECT_EQ(SelFile::instance().ProgDev.Caption(),
              QStringLiteral("Programming The QOR Corvex\u2122"));
}

// Both presses are made in code, so a single page move must undo both at once.
TEST_F(DevicePage, AMoveOverThePageResetsTheTextAndBothPicturesEvenWhileDragging) {
    moveTo(&selDev.QOR4710(0), QOR4710Middle);
    selDev.QOR4710.press();
    selDev.Corvex.press();
    moveTo(&selDev, QPoint(5, 340));
    EXPECT_EQ(selDev.WhichDevice.Caption(), QStringLiteral(" "));
    for (forms::PictureButton *device : {&selDev.QOR4710, &selDev.Corvex}) {
        EXPECT_TRUE((*device)(0).Visible());
        EXPECT_FALSE((*device)(1).Visible());
    }

    // The caption is set to a non-blank value so the next check shows that a dragging move clears
    // it as well.
    selDev.WhichDevice.setCaption(QStringLiteral("x"));
    const float left = selDev.Left();
    press(&selDev, Qt::LeftButton, QPoint(5, 340));
    moveTo(&selDev, QPoint(15, 340));
    EXPECT_EQ(selDev.WhichDevice.Caption(), QStringLiteral(" "));
    // A 10-pixel drag moves the page by 150, that is 15 units for each pixel.
    EXPECT_FLOAT_EQ(selDev.Left(), left + 150);
    release(&selDev, Qt::LeftButton, QPoint(5, 340));
}

// Each button counts as a choice, and each choice goes through the device page again by way of
// Back.
TEST_F(DevicePage, ChoosingADeviceWritesTitlesMaskAndFlagsThenHandsOverForAnyButton) {
    struct Choice {
        forms::PictureButton *device;
        QString title;
        QString mask;
        Qt::MouseButton button;
    };
    const QString first = QStringLiteral(" Programming The QOR4710 \u00AE");
    const QString second = QStringLiteral("Programming The QOR Corvex\u2122");
    const Choice choices[] = {
        {&selDev.QOR4710, first, QStringLiteral("QOR4*.HEX"), Qt::RightButton},
        {&selDev.Corvex, second, QStringLiteral("QORC*.HEX"), Qt::MiddleButton},
        {&selDev.QOR4710, first, QStringLiteral("QOR4*.HEX"), Qt::LeftButton}};
    auto &selFile = SelFile::instance();
    auto &selCom = SelCom::instance();
    for (const Choice &choice : choices) {
        // Both tags are set to "1" first, so the value each page holds after the click shows what
        // the choice wrote.
        selFile.setTag(QStringLiteral("1"));
        selCom.setTag(QStringLiteral("1"));
        testsupport::click(&(*choice.device)(0), choice.button);
        EXPECT_EQ(selFile.ProgDev.Caption(), choice.title);
        EXPECT_EQ(selCom.ProgDev.Caption(), choice.title);
        EXPECT_EQ(Program::instance().ProgDev.Caption(), choice.title);
        EXPECT_EQ(selFile.FileList.Pattern(), choice.mask);
        // The file page ends at "1" again, because it rebuilds the tag when it is shown.
        EXPECT_EQ(selFile.Tag(), QStringLiteral("1")) << "set to 0, then rebuilt at activation";
        EXPECT_EQ(selCom.Tag(), QStringLiteral("0"));
        EXPECT_EQ(Program::instance().Tag(), QString()) << "not the device page's to write";
        EXPECT_TRUE(selFile.isVisible());
        EXPECT_FALSE(selDev.isVisible());
        // The chosen device's normal picture is visible again, ready for the next time the page is
        // shown.
        EXPECT_TRUE((*choice.device)(0).Visible());
        testsupport::click(&selFile.BackButton(0));
    }
}

} // namespace
