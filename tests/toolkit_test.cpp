/*
 * Tests the toolkit's form behaviour: activation on Show and Hide, mouse routing with capture by
 * the pressed control, double clicks counted as presses, sizing in twips, unloading, timers and
 * doEvents. Two Recorder forms, First and Second, write what reaches their handlers into one
 * global journal, and most tests compare that journal with the expected sequence. ToolkitTest
 * clears the journal before each test and afterwards unloads both forms and flushes their
 * destruction, so each test loads fresh instances. Two parameterised suites replay quick double
 * clicks, some of which cross from one form or page to another.
 */
#include "controls/form.h"
#include "controls/label.h"
#include "controls/picturebox.h"
#include "controls/sharedform.h"
#include "controls/textbox.h"
#include "forms/picturebutton.h"
#include "forms/program.h"
#include "forms/selcom.h"
#include "forms/seldev.h"
#include "forms/selfile.h"
#include "forms/selfile_nofile.h"
#include "pictures/buttonpictures.h"
#include "platform/doevents.h"
#include "platform/timer.h"
#include "support/mouse.h"
#include "support/pages.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::doubleClick;
using testsupport::moveTo;
using testsupport::press;
using testsupport::release;

// Shared by both forms and by some test lambdas; entries read "<name>.Activate" or "<name>:<event>
// <button> <x>,<y>".
std::vector<std::string> journal;

// A small form that writes what reaches it into the journal.
class Recorder : public controls::Form {
public:
    // The form is 3000 by 1500 twips (200 by 100 pixels), with the box over its right half and the
    // button using the OK pictures for its normal and pressed looks.
    explicit Recorder(const QString &name)
        : Form(name, 3000, 1500)
        , Box(this, QStringLiteral("Box"), 0, {1500, 0, 1500, 1500})
        , Caption(this, QStringLiteral("Caption"), {0, 900, 1500, 600}, Qt::AlignLeft, 9.75f)
        , Button(this, QStringLiteral("Button"), {0, 450, 1050, 450},
                 pictures::buttonPicture(pictures::ButtonCaption::Ok, false),
                 pictures::buttonPicture(pictures::ButtonCaption::Ok, true), QStringLiteral("OK")) {
        // The box hides itself on the press, so tests can check that capture keeps sending it
        // moves and the release after it is gone.
        Box.MouseDown = [this](auto, std::int16_t button, auto, float x, float y) {
            note("Box.MouseDown", button, x, y);
            Box.setVisible(false);
        };
        Box.MouseMove = [this](auto, std::int16_t buttons, auto, float x, float y) {
            note("Box.MouseMove", buttons, x, y);
        };
        Box.MouseUp = [this](auto, std::int16_t button, auto, float x, float y) {
            note("Box.MouseUp", button, x, y);
        };
        // The button's handlers press and release it themselves and then record which element
        // shows, so the journal holds the look after each event.
        Button.setMouseDown([this](auto, std::int16_t button, auto, float x, float y) {
            note("Button.MouseDown", button, x, y);
            Button.press();
            noteLook();
        });
        Button.setMouseUp([this](auto, std::int16_t button, auto, float x, float y) {
            note("Button.MouseUp", button, x, y);
            Button.release();
            noteLook();
        });
    }

    controls::PictureBox Box;
    controls::Label Caption;
    forms::PictureButton Button;

protected:
    void Form_Activate() override { journal.push_back(objectName().toStdString() + ".Activate"); }
    void Form_MouseDown(std::int16_t button, std::int16_t, float x, float y) override {
        note("Form.MouseDown", button, x, y);
    }
    void Form_MouseUp(std::int16_t button, std::int16_t, float x, float y) override {
        note("Form.MouseUp", button, x, y);
    }

private:
    // The casts drop the fractions of the float coordinates, so 150.0 is written as "150".
    void note(const char *event, int button, float x, float y) {
        journal.push_back(objectName().toStdString() + ":" + event + " " + std::to_string(button) +
                          " " + std::to_string(static_cast<int>(x)) + "," +
                          std::to_string(static_cast<int>(y)));
    }

    // The element of the picture button on show, as the user sees it.
    void noteLook() {
        // Reads "pressed" only when element 1 is visible and element 0 hidden; every other mix
        // counts as normal.
        journal.push_back(objectName().toStdString() + ":Button shows " +
                          (Button(1).Visible() && !Button(0).Visible() ? "pressed" : "normal"));
    }
};

// The CRTP parameter gives First and Second separate singletons, each with its own instance and
// Unload.
class First : public Recorder, public controls::SharedForm<First> {
public:
    First()
        : Recorder(QStringLiteral("First")) {}
};

class Second : public Recorder, public controls::SharedForm<Second> {
public:
    Second()
        : Recorder(QStringLiteral("Second")) {}
};

class ToolkitTest : public testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    // Unloading and flushing after every test keeps visibility, activation and tags from carrying
    // over into the next test.
    void TearDown() override {
        First::Unload();
        Second::Unload();
        testsupport::flushUnloadedForms();
    }
};

// The journal is checked straight after each Show without running events, so activation happens
// inside Show; showing First while it is already active adds nothing.
TEST_F(ToolkitTest, ShowActivatesWithinTheCallOnlyWhenTheActiveFormChanges) {
    First::instance().Show();
    EXPECT_EQ(journal, (std::vector<std::string>{"First.Activate"}));
    First::instance().Show();
    Second::instance().Show();
    First::instance().Show();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"First.Activate", "Second.Activate", "First.Activate"}));
    EXPECT_EQ(controls::Form::activeForm(), &First::instance());
}

// Once Second hides, First is the only visible form and becomes active; hiding First as well
// leaves no active form and logs no second entry.
TEST_F(ToolkitTest, HidingTheActiveFormActivatesTheTopMostVisibleOne) {
    First::instance().Show();
    Second::instance().Show();
    journal.clear();
    Second::instance().Hide();
    EXPECT_EQ(journal, (std::vector<std::string>{"First.Activate"}));
    First::instance().Hide();
    EXPECT_EQ(controls::Form::activeForm(), nullptr);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(ToolkitTest, HidingAnInactiveFormActivatesNothing) {
    Second::instance().Show();
    First::instance().Show();
    journal.clear();
    Second::instance().Hide();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(controls::Form::activeForm(), &First::instance());
}

// Second at 6000 twips (400 pixels) stays clear of First. Only the first press activates First,
// and pixel 10,10 reaches the handlers as 150,150 twips, at 15 twips per pixel.
TEST_F(ToolkitTest, APressOnAnInactiveFormActivatesItBeforeItsMouseDown) {
    auto &first = First::instance();
    auto &second = Second::instance();
    first.setLeft(0);
    second.setLeft(6000);
    first.Show();
    second.Show();
    journal.clear();
    press(&first, Qt::LeftButton, {10, 10});
    release(&first, Qt::LeftButton, {10, 10});
    press(&first, Qt::LeftButton, {10, 10});
    release(&first, Qt::LeftButton, {10, 10});
    EXPECT_EQ(journal, (std::vector<std::string>{"First.Activate", "First:Form.MouseDown 1 150,150",
                                                 "First:Form.MouseUp 1 150,150",
                                                 "First:Form.MouseDown 1 150,150",
                                                 "First:Form.MouseUp 1 150,150"}));
}

// The box starts 100 pixels into the form and reports pixels relative to itself, so form pixel
// 10,10 arrives as -90,10 and -40,500 as -140,500. The move after the release is absent because
// capture ended with it and the form records no moves.
TEST_F(ToolkitTest, ThePressedControlGetsTheMovesAndTheReleaseWhereverThePointerGoes) {
    auto &first = First::instance();
    first.Show();
    journal.clear();
    // The box hides itself on the press, as a picture button's normal picture does.
    press(&first.Box, Qt::RightButton, {5, 5});
    moveTo(&first, {10, 10});
    moveTo(&first, {-40, 500});
    release(&first, Qt::RightButton, {-40, 500});
    moveTo(&first, {10, 10});
    // The pointer's move onto the box comes first, with no button held.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "First:Box.MouseMove 0 5,5", "First:Box.MouseDown 2 5,5",
                           "First:Box.MouseMove 2 -90,10", "First:Box.MouseMove 2 -140,500",
                           "First:Box.MouseUp 2 -140,500"}));
}

// Both the press and the release stay with the label: nothing reaches the form's handlers or the
// box.
TEST_F(ToolkitTest, APressOnALabelNeitherReachesTheFormNorCapturesForIt) {
    auto &first = First::instance();
    first.Show();
    journal.clear();
    press(&first.Caption, Qt::LeftButton, {3, 3});
    release(&first.Caption, Qt::LeftButton, {3, 3});
    EXPECT_TRUE(journal.empty());
}

// Even the double click, which Qt delivers as a double-click event, stays with the text box.
TEST_F(ToolkitTest, APressOnATextBoxNeitherReachesTheFormNorCapturesForIt) {
    auto &first = First::instance();
    first.Show();
    controls::TextBox text(&first, QStringLiteral("Text"), {0, 0, 1500, 900},
                           controls::TextBox::Lines::Many, Qt::ScrollBarAlwaysOn, 8.25f);
    text.setText(QStringLiteral("Flash 512 KiB"));
    text.show();
    journal.clear();
    press(&text, Qt::LeftButton, {10, 10});
    moveTo(&text, {30, 20});
    release(&text, Qt::LeftButton, {30, 20});
    doubleClick(&text);
    EXPECT_TRUE(journal.empty());
}

// Pixel 0,0 of the disabled box is form pixel 100,0, which the form reports as 1500,0 twips.
TEST_F(ToolkitTest, ADisabledPictureBoxLeavesItsMouseToTheForm) {
    auto &first = First::instance();
    first.Show();
    first.Box.setEnabled(false);
    journal.clear();
    press(&first.Box, Qt::LeftButton, {0, 0});
    release(&first.Box, Qt::LeftButton, {0, 0});
    EXPECT_EQ(journal, (std::vector<std::string>{"First:Form.MouseDown 1 1500,0",
                                                 "First:Form.MouseUp 1 1500,0"}));
}

// The right press while the left is held gives a second MouseDown but no second move. Once the box
// is disabled, neither release reaches the box or the form.
TEST_F(ToolkitTest, APictureBoxDisabledUnderThePressGetsNothingMoreOfIt) {
    auto &first = First::instance();
    first.Show();
    journal.clear();
    press(&first.Box, Qt::LeftButton, {5, 5});
    press(&first.Box, Qt::RightButton, {5, 5});
    first.Box.setEnabled(false);
    moveTo(&first, {10, 10});
    release(&first, Qt::LeftButton, {10, 10});
    // Enabled again while a button is still held: that release goes nowhere either.
    first.Box.setEnabled(true);
    release(&first, Qt::RightButton, {10, 10});
    EXPECT_EQ(journal,
              (std::vector<std::string>{"First:Box.MouseMove 0 5,5", "First:Box.MouseDown 1 5,5",
                                        "First:Box.MouseDown 2 5,5"}));
}

// Qt gives the second press of a quick double click as a double-click event,
// which must count as a press all the same.
struct QuickClicks {
    // Also serves as the generated test name and as the printed form of the parameter.
    const char *name;
    std::function<void(First &, Second &)> act;
    // The entries expected after the journal is cleared and the action has run.
    std::vector<std::string> journal;
};

// Lets gtest print a parameter by its name in messages.
void PrintTo(const QuickClicks &clicks, std::ostream *out) {
    *out << clicks.name;
}

class EveryClickCounts : public ToolkitTest, public testing::WithParamInterface<QuickClicks> {};

TEST_P(EveryClickCounts, EveryPressRaisesMouseDownAndEveryReleaseMouseUp) {
    First::instance().Show();
    journal.clear();
    GetParam().act(First::instance(), Second::instance());
    EXPECT_EQ(journal, GetParam().journal);
}

// The expected points match a click at pixel 34,14 of the 70 by 30 pixel button, and at pixel
// 99,49 of the 200 by 100 pixel form, which the form reports as 1485,735 twips.
INSTANTIATE_TEST_SUITE_P(
    DoubleClicks, EveryClickCounts,
    testing::Values(
        QuickClicks{"OnAPictureButton",
                    [](First &first, Second &) { doubleClick(&first.Button(0)); },
                    {"First:Button.MouseDown 1 34,14", "First:Button shows pressed",
                     "First:Button.MouseUp 1 34,14", "First:Button shows normal",
                     "First:Button.MouseDown 1 34,14", "First:Button shows pressed",
                     "First:Button.MouseUp 1 34,14", "First:Button shows normal"}},
        QuickClicks{"OnTheFormWithTheRightButton",
                    [](First &first, Second &) { doubleClick(&first, Qt::RightButton); },
                    {"First:Form.MouseDown 2 1485,735", "First:Form.MouseUp 2 1485,735",
                     "First:Form.MouseDown 2 1485,735", "First:Form.MouseUp 2 1485,735"}},
        QuickClicks{"OnAButtonThatClosesItsFormThenOnTheFormBeneath",
                    [](First &first, Second &second) {
                        // Second's replacement MouseUp hides Second, so the second click lands on
                        // First's button beneath it. First is activated before that button's
                        // press. Second's look is not logged because the new handler does not call
                        // noteLook.
                        second.Show();
                        second.Button.setMouseUp([&second](auto...) {
                            journal.push_back("Second:Button.MouseUp");
                            second.Button.release();
                            second.Hide();
                        });
                        doubleClick(&second.Button(0), &first.Button(0));
                    },
                    {"Second.Activate", "Second:Button.MouseDown 1 34,14",
                     "Second:Button shows pressed", "Second:Button.MouseUp", "First.Activate",
                     "First:Button.MouseDown 1 34,14", "First:Button shows pressed",
                     "First:Button.MouseUp 1 34,14", "First:Button shows normal"}}),
    [](const testing::TestParamInfo<QuickClicks> &clicks) { return clicks.param.name; });

// Two quick clicks at one place of the screen, where the first click's action
// puts another page's button beneath the pointer.
struct QuickClicksOnPages {
    // Used as the generated test name.
    const char *name;
    // Shows the pages and gives the two buttons clicked.
    std::function<std::pair<forms::PictureButton *, forms::PictureButton *>()> show;
    // The page that must end up as the only visible page and the active form.
    std::function<forms::Page &()> endsOn;
};

void PrintTo(const QuickClicksOnPages &clicks, std::ostream *out) {
    *out << clicks.name;
}

class QuickClicksAct : public testsupport::PagesTest,
                       public testing::WithParamInterface<QuickClicksOnPages> {};

// After both clicks, the four pages are checked one by one: only endsOn may be visible, and the
// second button must show element 0, not element 1.
TEST_P(QuickClicksAct, TwiceAndLeaveTheLastButtonAtRest) {
    const auto [first, second] = GetParam().show();
    doubleClick(&(*first)(0), &(*second)(0));
    forms::Page &endsOn = GetParam().endsOn();
    EXPECT_TRUE(endsOn.isVisible());
    EXPECT_EQ(controls::Form::activeForm(), &endsOn);
    for (forms::Page *page :
         std::vector<forms::Page *>{&forms::SelDev::instance(), &forms::SelFile::instance(),
                                    &forms::SelCom::instance(), &forms::Program::instance()}) {
        EXPECT_EQ(page->isVisible(), page == &endsOn) << page->objectName().toStdString();
    }
    EXPECT_TRUE((*second)(0).Visible());
    EXPECT_FALSE((*second)(1).Visible());
}

// Hides SelDev and shows Page, then returns Page's BACK followed by Beneath's BACK; each case
// pairs Page with the page its BACK leads to.
template <typename Page, typename Beneath>
std::pair<forms::PictureButton *, forms::PictureButton *> backTwice() {
    forms::SelDev::instance().Hide();
    Page::instance().Show();
    return {&Page::instance().BackButton, &Beneath::instance().BackButton};
}

INSTANTIATE_TEST_SUITE_P(
    BackAndOk, QuickClicksAct,
    testing::Values(
        QuickClicksOnPages{"BackOnThePortPageThenOnTheFilePage",
                           backTwice<forms::SelCom, forms::SelFile>,
                           []() -> forms::Page & { return forms::SelDev::instance(); }},
        QuickClicksOnPages{"BackOnTheProgrammingPageThenOnThePortPage",
                           backTwice<forms::Program, forms::SelCom>,
                           []() -> forms::Page & { return forms::SelFile::instance(); }},
        QuickClicksOnPages{"OkOfAMessageFormThenBackOnThePageBeneath",
                           [] {
                               auto &selFile = forms::SelFile::instance();
                               forms::SelDev::instance().Hide();
                               selFile.Show();
                               // Its OK right over the page's BACK.
                               auto &message = forms::SelFile_NoFile::instance();
                               // The offset is in pixels between the two buttons' positions on
                               // their forms. Times 15 it gives twips, which places the OK button
                               // at BACK's screen position; for example, an offset of 10 pixels
                               // moves the message 150 twips.
                               const QPoint offset = selFile.BackButton(0).geometry().topLeft() -
                                                     message.OKButton(0).geometry().topLeft();
                               message.setLeft(selFile.Left() + 15 * offset.x());
                               message.setTop(selFile.Top() + 15 * offset.y());
                               message.Show();
                               return std::pair{&message.OKButton, &selFile.BackButton};
                           },
                           []() -> forms::Page & { return forms::SelDev::instance(); }}),
    [](const testing::TestParamInfo<QuickClicksOnPages> &clicks) { return clicks.param.name; });

// 3000 by 1500 twips gives 200 by 100 pixels. pos rounds to the nearest pixel (1507 / 15 is about
// 100.47, giving 100; -29.5 / 15 is about -1.97, giving -2), while Left and Top return the twips
// exactly as set.
TEST_F(ToolkitTest, FormsAreFramelessAndSizedInTwips) {
    auto &first = First::instance();
    first.setLeft(1507);
    first.setTop(-29.5f);
    EXPECT_TRUE(first.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(first.size(), QSize(200, 100));
    EXPECT_FLOAT_EQ(first.Left(), 1507);
    EXPECT_FLOAT_EQ(first.Top(), -29.5f);
    EXPECT_EQ(first.pos(), QPoint(100, -2));
}

// The QPointer is null once flushUnloadedForms has run, and the next instance() builds a form
// whose tag is empty.
TEST_F(ToolkitTest, UnloadDestroysTheFormAndALaterUseLoadsItAfresh) {
    First::instance().setTag(QStringLiteral("kept?"));
    QPointer<First> old(&First::instance());
    First::Unload();
    EXPECT_FALSE(First::isLoaded());
    testsupport::flushUnloadedForms();
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(First::instance().Tag(), QString());
}

TEST(Timer, TicksAtItsScaledIntervalOnlyWhileEnabledWithAnInterval) {
    // With a scale of 0.001, an interval of 3000 ticks about every 3 ms. The scale is reset at the
    // end, and since a failing EXPECT does not stop the test, the reset still runs.
    platform::Timer::setTimeScale(0.001);
    platform::Timer timer(QStringLiteral("WaitTimer"));
    int ticks = 0;
    timer.TimerEvent = [&] { ++ticks; };
    timer.setEnabled(true);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20) {
        platform::doEvents();
    }
    EXPECT_EQ(ticks, 0) << "an interval of 0 never ticks";
    timer.setInterval(3000);
    clock.restart();
    while (ticks < 3 && clock.elapsed() < 5000) {
        platform::doEvents();
    }
    EXPECT_GE(ticks, 3) << "three ticks 3 ms apart, awaited for 5 s";
    timer.setEnabled(false);
    const int stopped = ticks;
    clock.restart();
    while (clock.elapsed() < 20) {
        platform::doEvents();
    }
    EXPECT_EQ(ticks, stopped);
    platform::Timer::setTimeScale(1.0);
}

// The zero-delay single shot runs within one doEvents call.
TEST(DoEvents, RunsWaitingEventsAndWaitsBrieflyWhenNoneAreWaiting) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    platform::doEvents();
    EXPECT_TRUE(ran);

    // With nothing to do, a polling loop sleeps in the event wait instead of spinning.
    std::clock_t cpuBefore = std::clock();
    QElapsedTimer clock;
    clock.start();
    int passes = 0;
    while (clock.elapsed() < 200) {
        platform::doEvents();
        ++passes;
    }
    const double cpuSeconds = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    // Fewer than 1000 passes in 200 ms means each pass averages over 0.2 ms, and staying below
    // 0.15 s of CPU shows the loop mostly waits.
    EXPECT_LT(passes, 1000) << "each pass should wait about a millisecond";
    EXPECT_LT(cpuSeconds, 0.15);
}

} // namespace
