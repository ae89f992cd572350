/*
 * Tests how a TextBoxTarget fills a text box with a block read from a load file. The first test
 * runs loadFileCheck with PassedRevisionLimit into two boxes and checks that both hold the same 68
 * characters, counted one per byte. The second drives the reading steps by hand: it opens the
 * file, finds the marker, skips two bytes, collects up to the end marker and applies endCut with
 * DeviceSetupCut. The fixture's box helper builds every box on one QWidget form.
 */
#include "loadfile/loadfilecheck.h"
#include "loadfile/loadfilereader.h"
#include "loadfile/textboxtarget.h"
#include "platform/binaryfile.h"
#include "platform/textbox.h"
#include "support/temploadfile.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace loadfile;

class TextBoxTargets : public testing::Test {
protected:
    // Builds a many-line box with scroll bars off, 3000 by 300 at 0,0 on the fixture's form,
    // carrying the given name.
    platform::TextBox box(const char *name) {
        return {&form,
                QString::fromLatin1(name),
                {0, 0, 3000, 300},
                platform::TextBox::Lines::Many,
                Qt::ScrollBarAlwaysOff,
                8.25f};
    }

    QWidget form;
};

TEST_F(TextBoxTargets, TheLimitCountsOneCharacterPerByteWhateverItsValue) {
    // 60 bytes from 128 up, so that a text counted in UTF-8 would reach 68 too soon.
    std::string block;
    for (int i = 0; i < 60; ++i) {
        block += static_cast<char>(0x80 + i);
    }
    TempLoadFile file("<REVISION>\r\n" + block + "\r\n<REVISION END>\r\n");
    platform::TextBox selCom = box("SelCom.FileInfo");
    platform::TextBox program = box("Program.FileInfo");
    TextBoxTarget first(selCom);
    TextBoxTarget second(program);
    EXPECT_EQ(loadFileCheck(file.path(), {&first, &second}, PassedRevisionLimit), CheckOutcome::Ok);
    // The block of 60 bytes plus CR LF makes 62, so the 68 kept are those 62 and the first six
    // characters of the 14-character end marker, "<REVIS".
    const std::string expected = (block + "\r\n<REVISION END>").substr(0, 68);
    EXPECT_EQ(selCom.Text().size(), 68);
    // toLatin1 maps each character back to one byte, so equality shows that each byte 0x80 to 0xBB
    // became the single character of that value.
    EXPECT_EQ(selCom.Text().toLatin1().toStdString(), expected);
    EXPECT_EQ(program.Text(), selCom.Text());
}

TEST_F(TextBoxTargets, ACollectionWithoutLimitAndItsEndCutLeaveTheBlock) {
    TempLoadFile file("<device setup>\r\nSpeed 4\r\n\xE9t\xE9\r\n<End Device Setup>");
    platform::TextBox devSetup = box("DevSetup");
    TextBoxTarget target(devSetup);
    platform::BinaryFile load;
    ASSERT_EQ(loadFileOpen(load, file.path()), OpenOutcome::Opened);
    ASSERT_TRUE(markerScan(load, markers::DeviceSetup));
    // The two bytes skipped are the CR LF after the marker, so the text starts at "Speed 4".
    skipTwoBytes(load);
    sectionCollection(load, markers::EndDeviceSetup, {&target});
    EXPECT_TRUE(endCut(target, DeviceSetupCut));
    // The 0xE9 bytes arrive as U+00E9, and after the cut the text ends with the block's last CR
    // LF, without the end marker.
    EXPECT_EQ(devSetup.Text(), QStringLiteral("Speed 4\r\n\u00E9t\u00E9\r\n"));
}

} // namespace
