/*
 * Checks the look of every fixed picture the program draws: sizes and the 24-bit format of each, a
 * plain grey page background, device pictures whose grey surround alone turns a lighter grey when
 * pressed, blue pill buttons whose caption alone changes when pressed, and message backgrounds
 * with a blue frame, a grey field and an icon kept to its box. Each test reads pixels straight
 * from the QImage the picture functions return and shares the colour constants below. main builds
 * a QApplication before RUN_ALL_TESTS, so every test runs with an application object in place.
 */
#include "pictures/background.h"
#include "pictures/buttonpictures.h"
#include "pictures/devicepictures.h"
#include "pictures/messagepictures.h"

#include <QApplication>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using pictures::ButtonCaption;
using pictures::Device;
using pictures::MessageTopic;

// The one background grey that every picture's surround, corners and field must match exactly,
// compared as whole QRgb values.
constexpr QRgb grey = qRgb(205, 205, 205);
// The grey the device surround must take in the pressed picture, checked pixel by pixel against
// the normal picture's grey.
constexpr QRgb pressedGrey = qRgb(230, 230, 230);
// The colour of the three-pixel frame around each message background.
constexpr QRgb frameBlue = qRgb(0, 64, 128);

// One expected size per picture; the image is a reference to what each picture function returns,
// read only inside the test's loop.
struct Sized {
    const char *name;
    const QImage &image;
    QSize size;
};

TEST(Pictures, EveryPictureHasItsSizeIn24BitColour) {
    const std::vector<Sized> pictures{
        {"page background", pictures::pageBackground(), {485, 361}},
        {"EXIT", pictures::buttonPicture(ButtonCaption::Exit, false), {70, 30}},
        {"EXIT pressed", pictures::buttonPicture(ButtonCaption::Exit, true), {70, 30}},
        {"BACK", pictures::buttonPicture(ButtonCaption::Back, false), {70, 30}},
        {"BACK pressed", pictures::buttonPicture(ButtonCaption::Back, true), {70, 30}},
        {"NEXT", pictures::buttonPicture(ButtonCaption::Next, false), {70, 30}},
        {"NEXT pressed", pictures::buttonPicture(ButtonCaption::Next, true), {70, 30}},
        {"OK", pictures::buttonPicture(ButtonCaption::Ok, false), {70, 30}},
        {"OK pressed", pictures::buttonPicture(ButtonCaption::Ok, true), {70, 30}},
        {"PROGRAM", pictures::buttonPicture(ButtonCaption::Program, false), {86, 30}},
        {"PROGRAM pressed", pictures::buttonPicture(ButtonCaption::Program, true), {86, 30}},
        {"QOR4710", pictures::devicePicture(Device::QOR4710, false), {175, 175}},
        {"QOR4710 pressed", pictures::devicePicture(Device::QOR4710, true), {175, 175}},
        {"Corvex", pictures::devicePicture(Device::Corvex, false), {168, 168}},
        {"Corvex pressed", pictures::devicePicture(Device::Corvex, true), {168, 168}},
        {"file problem", pictures::messageBackground(MessageTopic::FileProblem), {300, 130}},
        {"port problem", pictures::messageBackground(MessageTopic::PortProblem), {300, 130}},
        {"bad drive", pictures::messageBackground(MessageTopic::BadDrive), {300, 130}},
        {"no reply", pictures::messageBackground(MessageTopic::NoReply), {300, 130}},
    };
    // SCOPED_TRACE puts the picture's name into any failure below, so one loop over all nineteen
    // entries still tells which picture is wrong.
    for (const Sized &picture : pictures) {
        SCOPED_TRACE(picture.name);
        EXPECT_EQ(picture.image.size(), picture.size);
        // Format_RGB32 stores each pixel as 0xffRRGGBB, which is what the exact QRgb comparisons
        // in the other tests rely on.
        EXPECT_EQ(picture.image.format(), QImage::Format_RGB32);
    }
}

TEST(Pictures, PageBackgroundIsPlainGrey) {
    const QImage &background = pictures::pageBackground();
    for (int y = 0; y < background.height(); ++y) {
        for (int x = 0; x < background.width(); ++x) {
            // ASSERT rather than EXPECT stops at the first wrong pixel, so a wrong background
            // reports once instead of for each of its 485 by 361 pixels.
            ASSERT_EQ(background.pixel(x, y), grey) << x << "," << y;
        }
    }
}

struct DeviceCase {
    Device device;
    // Columns from shownWidth - 1 rightward count as edge; for the QOR4710 picture, 175 wide with
    // 165 shown, that is columns 164 to 174.
    int shownWidth; // the picture box shows only these left columns
};

class DevicePicture : public testing::TestWithParam<DeviceCase> {};

TEST_P(DevicePicture, SurroundIsExactGreyAndDeviceNeverIs) {
    const QImage &normal = pictures::devicePicture(GetParam().device, false);
    const QImage &pressed = pictures::devicePicture(GetParam().device, true);
    const int shownWidth = GetParam().shownWidth;
    int devicePixels = 0;
    for (int y = 0; y < normal.height(); ++y) {
        for (int x = 0; x < normal.width(); ++x) {
            // A pixel is on the edge when it lies in column 0, the top or bottom row, or the
            // hidden right part; no device pixel may fall there.
            const bool edge = x == 0 || y == 0 || y == normal.height() - 1 || x >= shownWidth - 1;
            // Grey in the normal picture marks surround, which must be pressedGrey when pressed;
            // anything else is device and must be identical in both pictures.
            if (normal.pixel(x, y) == grey) {
                ASSERT_EQ(pressed.pixel(x, y), pressedGrey) << x << "," << y;
            } else {
                ASSERT_FALSE(edge) << "device reaches the edge at " << x << "," << y;
                ASSERT_EQ(pressed.pixel(x, y), normal.pixel(x, y)) << x << "," << y;
                ++devicePixels;
            }
        }
    }
    // The device must fill more than a third of the shown area: for the QOR4710, 165 * 175 / 3 =
    // 9625 pixels; for the Corvex, 168 * 168 / 3 = 9408.
    EXPECT_GT(devicePixels, shownWidth * normal.height() / 3);
    // The centre of the shown area, (82, 87) for the QOR4710, must be device rather than surround.
    EXPECT_NE(normal.pixel(shownWidth / 2, normal.height() / 2), grey);
}

INSTANTIATE_TEST_SUITE_P(Pictures, DevicePicture,
                         testing::Values(DeviceCase{Device::QOR4710, 165},
                                         DeviceCase{Device::Corvex, 168}));

class ButtonPicture : public testing::TestWithParam<ButtonCaption> {};

TEST_P(ButtonPicture, BluePillWhoseCaptionAloneDarkensWhenPressed) {
    const QImage &normal = pictures::buttonPicture(GetParam(), false);
    const QImage &pressed = pictures::buttonPicture(GetParam(), true);
    // Index of the last column and row, for the four corner pixels below.
    const int right = normal.width() - 1;
    const int bottom = normal.height() - 1;
    for (const QImage *image : {&normal, &pressed}) {
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
            // The pill's rounded ends leave each corner in the background grey, in the normal and
            // pressed pictures alike.
            EXPECT_EQ(image->pixel(corner), grey) << corner.x() << "," << corner.y();
        }
        // A pixel four columns in at mid-height lies on the pill; blue must exceed red by more
        // than 60 and exceed green.
        const QRgb pill = image->pixel(4, normal.height() / 2);
        EXPECT_GT(qBlue(pill), qRed(pill) + 60);
        EXPECT_GT(qBlue(pill), qGreen(pill));
    }

    // The caption area is inset six pixels on every side: for a 70 by 30 button it spans x 6 to 63
    // and y 6 to 23.
    const QRect captionArea(6, 6, normal.width() - 12, normal.height() - 12);
    bool whiteTurnedDark = false;
    for (int y = 0; y < normal.height(); ++y) {
        for (int x = 0; x < normal.width(); ++x) {
            if (normal.pixel(x, y) == pressed.pixel(x, y)) {
                continue;
            }
            // Any pixel that differs between the two pictures must lie in the caption area, so
            // pressing leaves the pill and its border as they are.
            ASSERT_TRUE(captionArea.contains(x, y)) << x << "," << y;
            // At least one pixel must go from white to qRgb(64, 0, 64), the caption's pressed
            // colour.
            whiteTurnedDark = whiteTurnedDark || (normal.pixel(x, y) == qRgb(255, 255, 255) &&
                                                  pressed.pixel(x, y) == qRgb(64, 0, 64));
        }
    }
    EXPECT_TRUE(whiteTurnedDark);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ButtonPicture,
                         testing::Values(ButtonCaption::Exit, ButtonCaption::Back,
                                         ButtonCaption::Next, ButtonCaption::Ok,
                                         ButtonCaption::Program));

class MessageBackground : public testing::TestWithParam<MessageTopic> {};

TEST_P(MessageBackground, FrameAroundGreyWithIconOnlyInItsBox) {
    const QImage &picture = pictures::messageBackground(GetParam());
    // The icon box covers x 15 to 51 and y 14 to 49; non-grey pixels are allowed only there,
    // inside the frame.
    const QRect iconBox(15, 14, 37, 36);
    int iconPixels = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Distance to the nearest border; values 0 to 2 are the frame, so in a 300 by 130
            // picture columns 0 to 2 and 297 to 299 are frame.
            const int fromEdge =
                std::min({x, y, picture.width() - 1 - x, picture.height() - 1 - y});
            if (fromEdge < 3) {
                ASSERT_EQ(picture.pixel(x, y), frameBlue) << x << "," << y;
            } else if (!iconBox.contains(x, y)) {
                ASSERT_EQ(picture.pixel(x, y), grey) << x << "," << y;
            } else if (picture.pixel(x, y) != grey) {
                ++iconPixels;
            }
        }
    }
    // The icon must cover more than a third of its box, 37 * 36 / 3 = 444 pixels.
    EXPECT_GT(iconPixels, iconBox.width() * iconBox.height() / 3);
}

INSTANTIATE_TEST_SUITE_P(Pictures, MessageBackground,
                         testing::Values(MessageTopic::FileProblem, MessageTopic::PortProblem,
                                         MessageTopic::BadDrive, MessageTopic::NoReply));

TEST(Pictures, EveryTopicHasItsOwnIcon) {
    const std::vector<MessageTopic> topics{MessageTopic::FileProblem, MessageTopic::PortProblem,
                                           MessageTopic::BadDrive, MessageTopic::NoReply};
    for (std::size_t i = 0; i < topics.size(); ++i) {
        for (std::size_t j = i + 1; j < topics.size(); ++j) {
            // QImage equality compares pixel data, so each of the six pairs of four topics must
            // differ somewhere in its pixels.
            EXPECT_NE(pictures::messageBackground(topics[i]),
                      pictures::messageBackground(topics[j]))
                << i << " and " << j;
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    // Made before InitGoogleTest so the test run has an application object from its first test on.
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
