/*
 * Tests forms::CenterPosition against a table of placements, then the message forms that
 * forms::showMessageForm raises over a page. CenterPosition either writes the child's left and top
 * or throws platform::Error. Each message form is a single instance, reached through its type's
 * instance(). It is shown without modality and without a parent widget, and is checked for its
 * captions, size, picture, OK buttons and placement. The OK tests press and release through
 * testsupport and check that the form unloads and that Form::activeForm() goes back to the page.
 * Deleting an unloaded form may wait until testsupport::flushUnloadedForms runs.
 */
#include "forms/program_badtransmit.h"
#include "forms/program_noreply.h"
#include "forms/selcom_nocom.h"
#include "forms/selcom_nofreecom.h"
#include "forms/seldev.h"
#include "forms/selfile.h"
#include "forms/selfile_baddrive.h"
#include "forms/selfile_badfile.h"
#include "forms/selfile_badfile2.h"
#include "forms/selfile_nofile.h"
#include "forms/sharedcode.h"
#include "platform/error.h"
#include "support/mouse.h"
#include "support/pages.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using forms::CenterPosition;
using forms::SelDev;
using forms::SelFile;

// One placement: the parent's rectangle and the child's size go in, and the expected left and top
// come out.
struct Centring {
    float parentLeft, parentTop, parentWidth, parentHeight, childWidth, childHeight;
    std::optional<float> left, top; // none: overflow
};

class CenterPositionTable : public testing::TestWithParam<Centring> {};

// Left and top start at -1, so a call that never writes them fails the comparison. An empty
// expected left means the call must throw instead.
TEST_P(CenterPositionTable, RoundsHalvesToEvenAndOverflowsBeyondSixteenBits) {
    Centring c = GetParam();
    float left = -1;
    float top = -1;
    if (!c.left) {
        EXPECT_THROW(CenterPosition(c.parentLeft, c.parentTop, c.parentWidth, c.parentHeight, left,
                                    top, c.childWidth, c.childHeight),
                     platform::Error);
        return;
    }
    CenterPosition(c.parentLeft, c.parentTop, c.parentWidth, c.parentHeight, left, top,
                   c.childWidth, c.childHeight);
    EXPECT_FLOAT_EQ(left, *c.left);
    EXPECT_FLOAT_EQ(top, *c.top);
}

// Each row halves the size difference and rounds an exact half to even before adding it to the
// parent's edge. For example, (6975 - 4515) / 2 = 1230 and (5415 - 1950) / 2 = 1732.5, which
// becomes 1732. The second row shows that a fractional parent edge is kept: -500.5 + 1230 = 729.5.
// The last three rows mark the edge: 32767 fits, 32768 overflows, and -32768 fits.
INSTANTIATE_TEST_SUITE_P(
    Halves, CenterPositionTable,
    testing::Values(
        // A page and a message form: 1230 right, 1732.5 down goes to the even 1732.
        Centring{0, 0, 6975, 5415, 4515, 1950, 1230, 1732},
        Centring{-500.5f, 99, 6975, 5415, 4515, 1950, 729.5f, 1831},
        Centring{0, 0, 1, 0, 0, 3, 0, -2},                          // 0.5 -> 0, -1.5 -> -2
        Centring{10, 10, 3, 5, 0, 0, 12, 12},                       // 1.5 -> 2, 2.5 -> 2
        Centring{0, 0, 65535, 0, 0, 0, std::nullopt, std::nullopt}, // 32767.5 -> 32768
        Centring{0, 0, 0, 0, 65537, 0, -32768, 0},                  // -32768.5 -> -32768
        Centring{0, 0, 65534, 0, 0, 0, 32767, 0}));

class MessageForms : public testsupport::PagesTest {};

// show raises one form and returns it. yellowEdge says whether its rightmost pixel column is
// yellow. pressedOkBeneath says whether OKButton(1) is visible right after showing.
struct Texts {
    std::function<forms::MessageForm &()> show;
    const char *line1;
    const char *line2;
    bool yellowEdge;
    bool pressedOkBeneath;
};

TEST_F(MessageForms, EachShowsItsTwoLinesExactlyOverItsPicture) {
    auto &page = SelDev::instance();
    // The null pointer only carries the form's type into the generic lambda. The closure it
    // returns shows that type over the page and hands back its single instance.
    auto raise = [&page](auto *type) {
        return [&page, type]() -> forms::MessageForm & {
            using Message = std::remove_pointer_t<decltype(type)>;
            forms::showMessageForm<Message>(page);
            return Message::instance();
        };
    };
    // The leading spaces in some lines are part of the expected captions.
    const Texts all[] = {
        {raise((forms::SelFile_NoFile *)nullptr), " No file selected.", " Please select a file.",
         false, false},
        {raise((forms::SelFile_BadFile *)nullptr), " The selected file is unavailable.",
         " Please select another file.", true, false},
        {raise((forms::SelFile_BadFile2 *)nullptr), " The selected file is unusable.",
         " Please select another file.", true, true},
        {raise((forms::SelFile_BadDrive *)nullptr), " The selected drive is unavailable.",
         " Please select another drive.", true, false},
        {raise((forms::SelCom_NoCom *)nullptr), "No com port selected.",
         "Please select a com port.", false, false},
        {raise((forms::SelCom_NoFreeCom *)nullptr), "No Com Port Available.", "", false, false},
        {raise((forms::Program_NoReply *)nullptr), "QOR Corvex com failed.",
         "Programming terminated.", false, false},
        {raise((forms::Program_BadTransmit *)nullptr), "File transfer error.",
         "Programming terminated.", false, false},
    };
    for (const Texts &texts : all) {
        forms::MessageForm &message = texts.show();
        SCOPED_TRACE(message.objectName().toStdString());
        EXPECT_EQ(message.Label1.Caption(), QString::fromLatin1(texts.line1));
        EXPECT_EQ(message.Label2.Caption(), QString::fromLatin1(texts.line2));
        EXPECT_FLOAT_EQ(message.Width(), 4515);
        EXPECT_FLOAT_EQ(message.Height(), 1950);
        // 4515 by 1950 units come to 301 by 130 pixels at 15 units per pixel.
        EXPECT_EQ(message.size(), QSize(301, 130));
        EXPECT_TRUE(message.isVisible());
        EXPECT_EQ(message.windowModality(), Qt::NonModal);
        EXPECT_EQ(message.parentWidget(), nullptr);
        const QImage shown = message.grab().toImage();
        // Column 299 is still inside the picture's frame. Column 300, the last one, is yellow only
        // on the forms marked yellowEdge.
        EXPECT_EQ(shown.pixelColor(299, 60), QColor(0, 64, 128)) << "the picture's frame";
        EXPECT_EQ(shown.pixelColor(300, 60) == QColor(227, 216, 0), texts.yellowEdge);
        EXPECT_EQ(message.OKButton(1).Visible(), texts.pressedOkBeneath);
        const QRect line2 = message.Label2.geometry();
        // The point one pixel inside Label2's corner lies where both labels can be, so finding
        // Label2 there shows it stacked above Label1.
        EXPECT_EQ(message.childAt(line2.topLeft() + QPoint(1, 1)), &message.Label2)
            << "the second line is drawn over the first";
        EXPECT_EQ(message.childAt(message.OKButton(0).geometry().center()), &message.OKButton(0));
    }
}

// The form is placed once per showMessageForm call: moving the page does not move it, and raising
// it again places it anew over the page's new left. Counting top-level widgets by object name
// confirms that the second raise made no new window.
TEST_F(MessageForms, RaisedTwiceItStaysOneWindowPlacedAnewOverThePage) {
    auto &page = SelDev::instance();
    page.setLeft(1500);
    page.setTop(900);
    forms::showMessageForm<forms::SelFile_BadFile2>(page);
    auto *first = &forms::SelFile_BadFile2::instance();
    EXPECT_FLOAT_EQ(first->Left(), 1500 + 1230);
    EXPECT_FLOAT_EQ(first->Top(), 900 + 1732);
    page.setLeft(-3000);
    EXPECT_FLOAT_EQ(first->Left(), 1500 + 1230) << "it stays where it was placed";
    forms::showMessageForm<forms::SelFile_BadFile2>(page);
    EXPECT_EQ(&forms::SelFile_BadFile2::instance(), first);
    EXPECT_FLOAT_EQ(first->Left(), -3000 + 1230);
    int windows = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        windows += window->objectName() == QLatin1String("SelFile_BadFile2");
    }
    EXPECT_EQ(windows, 1);
}

TEST_F(MessageForms, OkWithAnyButtonClosesItAndThePageUnderItIsActiveAgain) {
    auto &page = SelDev::instance();
    // Both buttons are tried. The press on OKButton(0) shows OKButton(1) over it, and the release
    // at x 400 lies beyond the 301-pixel form, yet it still counts as OK.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
        forms::showMessageForm<forms::SelCom_NoCom>(page);
        // The release unloads the form, and the events it lets run may delete it.
        QPointer<forms::MessageForm> message(&forms::SelCom_NoCom::instance());
        EXPECT_EQ(controls::Form::activeForm(), message.data());
        testsupport::press(&message->OKButton(0), button, QPoint(10, 10));
        EXPECT_TRUE(message->OKButton(1).Visible());
        testsupport::release(&message->OKButton(1), button, QPoint(400, 10));
        EXPECT_TRUE(message.isNull() || !message->isVisible());
        EXPECT_FALSE(forms::SelCom_NoCom::isLoaded());
        EXPECT_EQ(controls::Form::activeForm(), &page);
        // Deleting the unloaded form waits for this flush, so the QPointer only becomes null
        // afterwards.
        testsupport::flushUnloadedForms();
        EXPECT_TRUE(message.isNull());
    }
}

// A drive that cannot be read is added and picked. The bad-drive form's OK must then set the drive
// list back to the drive of the folder list, recorded before the pick.
TEST_F(MessageForms, TheBadDriveOkSetsTheDriveListBackToTheFolderListsDrive) {
    auto &selFile = SelFile::instance();
    const QString folderDrive = selFile.DiskDrive.Drive();
    // The user picked a drive that could not be read.
    selFile.DiskDrive.addItem(QStringLiteral("/media/gone [USBKEY]"));
    selFile.DiskDrive.setCurrentIndex(selFile.DiskDrive.count() - 1);
    // QComboBox::setCurrentIndex does not emit activated, so the signal a user's pick would send
    // is emitted by hand.
    emit selFile.DiskDrive.activated(selFile.DiskDrive.count() - 1);
    ASSERT_EQ(selFile.DiskDrive.Drive(), QStringLiteral("/media/gone [USBKEY]"));

    forms::showMessageForm<forms::SelFile_BadDrive>(selFile);
    testsupport::click(&forms::SelFile_BadDrive::instance().OKButton(0));
    EXPECT_EQ(selFile.DiskDrive.Drive(), folderDrive);
    EXPECT_FALSE(forms::SelFile_BadDrive::isLoaded());
}

} // namespace
