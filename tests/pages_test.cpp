/*
 * Tests four pages (SelDev, SelFile, SelCom, Program) that the code reaches as singletons through
 * instance(), on the shared fixture testsupport::PagesTest. The tests check start-up placement and
 * the pixel layout of every control. They check picture buttons, where a normal element 0 lies
 * over a pressed element 1, and how Point samples a picture. They also cover mouse press and
 * release, dragging a page, and how Left/Top pass from page to page. Position units are 15 per
 * pixel (6975 wide is 465 px). Exit and close requests are counted through the fixture's
 * programEnds counter.
 */
#include "controls/colors.h"
#include "forms/program.h"
#include "forms/selcom.h"
#include "forms/seldev.h"
#include "forms/selfile.h"
#include "pictures/devicepictures.h"
#include "support/mouse.h"
#include "support/pages.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using forms::Page;
using forms::Program;
using forms::SelCom;
using forms::SelDev;
using forms::SelFile;
using testsupport::click;
using testsupport::moveTo;
using testsupport::press;
using testsupport::release;

class Pages : public testsupport::PagesTest {};

// The buttons of a form a screen reader announces, each with how often it is heard.
std::map<std::string, int> buttonsHeard(QWidget *form) {
    // Counts by accessible name, so a button announced twice would show up with a count of 2
    // rather than being merged.
    std::map<std::string, int> heard;
    // Only the form's direct accessible children are walked; nested widgets are not counted.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form);
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        // Invisible children are skipped, so a hidden pressed picture adds no name.
        if (child->role() == QAccessible::Button && !child->state().invisible) {
            ++heard[child->text(QAccessible::Name).toStdString()];
        }
    }
    return heard;
}

TEST_F(Pages, StartUpShowsTheDevicePageCentredAndLoadsTheOthersHidden) {
    auto &selDev = SelDev::instance();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Screen pixels times 15 give the same units as the 6975 width; for a 1920 px screen, (28800 -
    // 6975) / 2 = 10912.5.
    EXPECT_FLOAT_EQ(selDev.Left(), (screen.width() * 15 - 6975) / 2.0f);
    EXPECT_FLOAT_EQ(selDev.Top(), (screen.height() * 15 - 5415) / 2.0f);
    EXPECT_TRUE(selDev.isVisible());
    EXPECT_EQ(controls::Form::activeForm(), &selDev);
    // An int16 in DragStartX shows that SelDev's setup ran, while the hidden pages below still
    // hold monostate.
    EXPECT_TRUE(std::holds_alternative<std::int16_t>(selDev.DragStartX));

    for (Page *page :
         std::vector<Page *>{&SelFile::instance(), &SelCom::instance(), &Program::instance()}) {
        SCOPED_TRACE(page->objectName().toStdString());
        EXPECT_FALSE(page->isVisible());
        EXPECT_EQ(page->Tag(), QString()) << "no handler of theirs ran";
        EXPECT_TRUE(std::holds_alternative<std::monostate>(page->DragStartX));
        // Width/Height are in the 15-per-pixel units: 6975 / 15 = 465 and 5415 / 15 = 361,
        // matching the pixel size checked next.
        EXPECT_FLOAT_EQ(page->Width(), 6975);
        EXPECT_FLOAT_EQ(page->Height(), 5415);
        EXPECT_EQ(page->size(), QSize(465, 361));
    }
}

// One expected control: a null text skips the label checks, "" demands an empty label, and a
// fontPixels of 0 skips the font checks.
struct ControlLayout {
    const char *page;
    const char *control;
    QRect pixels;
    const char *text;
    int fontPixels;
};

class Layout : public Pages, public testing::WithParamInterface<ControlLayout> {};

TEST_P(Layout, EveryControlStandsAtItsPlaceWithItsTextAndFont) {
    const ControlLayout &expected = GetParam();
    Page *page = nullptr;
    for (Page *candidate : std::vector<Page *>{&SelDev::instance(), &SelFile::instance(),
                                               &SelCom::instance(), &Program::instance()}) {
        // Pages are matched by objectName; the loop does not break, so names must be unique.
        if (candidate->objectName() == QLatin1String(expected.page)) {
            page = candidate;
        }
    }
    ASSERT_NE(page, nullptr);
    auto *control = page->findChild<QWidget *>(QLatin1String(expected.control));
    ASSERT_NE(control, nullptr) << expected.control;
    // Geometry is in pixels relative to the page.
    EXPECT_EQ(control->geometry(), expected.pixels);
    if (expected.text != nullptr) {
        auto *label = qobject_cast<QLabel *>(control);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(expected.text));
        // Colours are checked only for controls that have expected text, which are the labels.
        EXPECT_EQ(label->palette().color(QPalette::WindowText), controls::Navy);
        EXPECT_EQ(label->palette().color(QPalette::Window), controls::PageGrey);
    }
    if (expected.fontPixels != 0) {
        EXPECT_EQ(control->font().pixelSize(), expected.fontPixels);
        EXPECT_TRUE(control->font().bold());
    }
}

// Elements (0) and (1) of one picture button share a rectangle, so the pressed picture lies
// exactly under the normal one; ProgBar(1) starts only 1 px wide at ProgBar(0)'s origin.
INSTANTIATE_TEST_SUITE_P(
    AllPages, Layout,
    testing::Values(
        ControlLayout{
            "SelDev", "SelDevToProg", {131, 30, 203, 20}, "Select The Device To Program", 13},
        ControlLayout{"SelDev", "QOR4710(0)", {43, 70, 165, 175}, nullptr, 0},
        ControlLayout{"SelDev", "QOR4710(1)", {43, 70, 165, 175}, nullptr, 0},
        ControlLayout{"SelDev", "Corvex(0)", {250, 70, 168, 168}, nullptr, 0},
        ControlLayout{"SelDev", "WhichDevice", {193, 262, 100, 20}, "", 13},
        ControlLayout{"SelDev", "ExitButton(0)", {370, 285, 70, 30}, nullptr, 0},
        ControlLayout{"SelFile", "ProgDev", {116, 10, 233, 22}, "", 13},
        ControlLayout{
            "SelFile", "SelFileToLoad", {134, 35, 197, 20}, "Select The File To Down Load", 13},
        ControlLayout{"SelFile", "DiskDrive", {16, 63, 119, 22}, nullptr, 11},
        ControlLayout{"SelFile", "DirList", {145, 63, 128, 150}, nullptr, 11},
        ControlLayout{"SelFile", "FileList", {290, 63, 161, 142}, nullptr, 11},
        ControlLayout{"SelFile", "FileInfo", {48, 223, 369, 49}, nullptr, 11},
        ControlLayout{"SelFile", "BackButton(0)", {183, 285, 70, 30}, nullptr, 0},
        ControlLayout{"SelFile", "NextButton(1)", {277, 285, 70, 30}, nullptr, 0},
        ControlLayout{"SelCom", "ProgDev", {116, 10, 233, 22}, "", 13},
        ControlLayout{"SelCom", "FileInfo", {47, 35, 369, 21}, nullptr, 11},
        ControlLayout{"SelCom", "Label1", {170, 87, 122, 18}, "Select A Com Port", 13},
        ControlLayout{"SelCom", "ComPort", {176, 111, 113, 98}, nullptr, 13},
        ControlLayout{"SelCom", "ExitButton(1)", {370, 285, 70, 30}, nullptr, 0},
        ControlLayout{"Program", "ProgDev", {116, 10, 233, 22}, "", 13},
        ControlLayout{"Program", "FileInfo", {47, 35, 369, 21}, nullptr, 11},
        ControlLayout{"Program", "DevSetup", {47, 88, 369, 102}, nullptr, 11},
        ControlLayout{"Program", "ProgButton(0)", {55, 206, 86, 30}, nullptr, 0},
        ControlLayout{"Program", "ProgBar(0)", {160, 212, 200, 20}, nullptr, 0},
        ControlLayout{"Program", "ProgBar(1)", {160, 212, 1, 20}, nullptr, 0},
        ControlLayout{"Program", "PercentText", {370, 213, 35, 20}, "0 %", 13},
        ControlLayout{"Program", "StatusString", {8, 240, 450, 20}, "", 13},
        ControlLayout{"Program", "BackButton(0)", {183, 285, 70, 30}, nullptr, 0}));

TEST_F(Pages, OnlyTheNormalPicturesShowAtStartUp) {
    auto &selDev = SelDev::instance();
    // Pressed pictures may be visible yet covered (QOR4710) or simply hidden (Corvex); both are
    // accepted.
    EXPECT_TRUE(selDev.QOR4710(1).Visible()) << "lies beneath element 0";
    EXPECT_FALSE(selDev.Corvex(1).Visible());
    EXPECT_TRUE(selDev.ExitButton(1).Visible());
    for (forms::PictureButton *button :
         {&selDev.QOR4710, &selDev.Corvex, &selDev.ExitButton, &SelFile::instance().NextButton,
          &SelCom::instance().BackButton, &Program::instance().ProgButton}) {
        auto &normal = (*button)(0);
        EXPECT_TRUE(normal.Visible());
        // Asking the parent which child sits at the centre proves the normal picture is stacked on
        // top, not merely visible.
        EXPECT_EQ(normal.parentWidget()->childAt(normal.geometry().center()), &normal)
            << normal.objectName().toStdString() << " lies above its pressed picture";
    }
}

TEST_F(Pages, AScreenReaderHearsEachPictureButtonOnceWhetherPressedOrNot) {
    struct Case {
        Page *page;
        controls::PictureBox *pressed;
        std::map<std::string, int> buttons;
    };
    auto &selDev = SelDev::instance();
    const std::vector<Case> cases{
        {&selDev, &selDev.Corvex(0), {{"QOR 4710", 1}, {"QOR Corvex", 1}, {"EXIT", 1}}},
        {&SelFile::instance(),
         &SelFile::instance().NextButton(0),
         {{"BACK", 1}, {"NEXT", 1}, {"EXIT", 1}}},
        {&SelCom::instance(),
         &SelCom::instance().BackButton(0),
         {{"BACK", 1}, {"NEXT", 1}, {"EXIT", 1}}},
        {&Program::instance(),
         &Program::instance().ProgButton(0),
         {{"PROGRAM", 1}, {"BACK", 1}, {"EXIT", 1}}},
    };
    // SelDev is hidden first so that only the page under test is on show.
    selDev.Hide();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page->objectName().toStdString());
        c.page->Show();
        EXPECT_EQ(buttonsHeard(c.page), c.buttons) << "pressed pictures hidden or beneath";
        // Pressing swaps the normal picture for the pressed one; each name must still be heard
        // once, not twice or zero times.
        press(c.pressed, Qt::LeftButton, {5, 5});
        EXPECT_EQ(buttonsHeard(c.page), c.buttons) << "one pressed";
        // The page is hidden with the button still held; the next case starts on another page.
        c.page->Hide();
    }
}

TEST_F(Pages, PointSamplesThePictureAndGivesMinusOneOutsideTheBox) {
    auto &selDev = SelDev::instance();
    struct Case {
        controls::PictureBox *box;
        float x;
        float y;
        std::int32_t colour;
    };
    // Colours are packed as red | green << 8 | blue << 16, as the last check spells out; -1 means
    // the point lies outside the box.
    const std::vector<Case> cases = {
        {&selDev.QOR4710(0), 0, 0, 0x00CDCDCD},    {&selDev.QOR4710(1), 0, 0, 0x00E6E6E6},
        {&selDev.Corvex(0), 167, 167, 0x00CDCDCD}, {&selDev.Corvex(1), 0.5f, 0.5f, 0x00E6E6E6},
        {&selDev.Corvex(0), 168, 10, -1},          {&selDev.Corvex(0), -0.5f, 10, -1},
        {&selDev.QOR4710(0), 165, 10, -1},         {&selDev.QOR4710(0), 10, 175, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.box->Point(c.x, c.y), c.colour)
            << c.box->objectName().toStdString() << " at " << c.x << "," << c.y;
    }
    // The unpressed Corvex picture is the source Corvex(0) is expected to sample.
    const QImage &picture = pictures::devicePicture(pictures::Device::Corvex, false);
    const QColor centre = picture.pixelColor(84, 84);
    EXPECT_EQ(selDev.Corvex(0).Point(84, 84),
              centre.red() | (centre.green() << 8) | (centre.blue() << 16));
}

TEST_F(Pages, AnyMouseButtonPressesAPictureButtonAndItsReleaseActsWhereverItIs) {
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        // Each round shows SelFile again because the previous round's Back hid it.
        auto &selFile = SelFile::instance();
        selFile.Show();
        auto &back = selFile.BackButton;
        // Any mouse button swaps in the pressed picture.
        press(&back(0), button, {5, 5});
        EXPECT_FALSE(back(0).Visible());
        EXPECT_TRUE(back(1).Visible());
        // The release happens far outside the button, yet the button restores and Back still runs.
        moveTo(&back(1), {-200, -200});
        release(&back(1), button, {-200, -200});
        EXPECT_TRUE(back(0).Visible());
        EXPECT_FALSE(back(1).Visible());
        EXPECT_FALSE(selFile.isVisible()) << "Back ran";
        EXPECT_TRUE(SelDev::instance().isVisible());
    }
}

TEST_F(Pages, DraggingKeepsThePointerOnItsPlaceOfThePageAndAnyReleaseEndsIt) {
    auto &selCom = SelCom::instance();
    // 3000 units is 200 px, which keeps the page away from the screen edge.
    selCom.setLeft(3000);
    selCom.setTop(3000);
    selCom.Show();
    // Positions are the pointer's on the screen; the page moves under it.
    const QPoint grip(300, 150);
    QPoint pointer = selCom.pos() + grip;
    // The right button is pressed first; the following left press does not end or restart the
    // drag.
    press(&selCom, Qt::RightButton, pointer - selCom.pos());
    press(&selCom, Qt::LeftButton, pointer - selCom.pos());
    for (QPoint step : {QPoint(7, 3), QPoint(-20, 41), QPoint(1, 0), QPoint(-100, -90)}) {
        pointer += step;
        moveTo(&selCom, pointer - selCom.pos());
        // After every step the pointer stays on the same spot of the page, so the page moved by
        // exactly the step.
        EXPECT_EQ(pointer - selCom.pos(), grip);
    }
    EXPECT_TRUE(selCom.Dragging);
    // The grip's x of 300 px, times 15, gives 4500.
    EXPECT_FLOAT_EQ(std::get<float>(selCom.DragStartX), 4500);
    // Releasing either button ends the drag, even with the left still held, and resets DragStartX
    // to an int16 of 0.
    release(&selCom, Qt::RightButton, pointer - selCom.pos());
    EXPECT_FALSE(selCom.Dragging);
    EXPECT_EQ(std::get<std::int16_t>(selCom.DragStartX), 0);
    EXPECT_FLOAT_EQ(selCom.DragStartY, 0);
    const QPoint resting = selCom.pos();
    moveTo(&selCom, pointer + QPoint(50, 50) - selCom.pos());
    EXPECT_EQ(selCom.pos(), resting) << "the left button still held drags no more";
    release(&selCom, Qt::LeftButton, pointer + QPoint(50, 50) - selCom.pos());
    // The x steps total 7 - 20 + 1 - 100 = -112 px, or -1680 units, giving 1320; the y steps total
    // -46 px, giving 3000 - 690 = 2310.
    EXPECT_FLOAT_EQ(selCom.Left(), 3000 + 15 * (7 - 20 + 1 - 100));
    EXPECT_FLOAT_EQ(selCom.Top(), 3000 + 15 * (3 + 41 + 0 - 90));
}

TEST_F(Pages, HandOverCopiesThePlaceExactlyAndBackFromTheFilePageDoesNot) {
    auto &selDev = SelDev::instance();
    selDev.setLeft(1234.5f);
    selDev.setTop(-77.25f);
    // Clicking a device hands over to SelFile, which copies Left/Top exactly, fractions included.
    click(&selDev.Corvex(0));
    auto &selFile = SelFile::instance();
    EXPECT_TRUE(selFile.isVisible());
    EXPECT_FALSE(selDev.isVisible());
    EXPECT_FLOAT_EQ(selFile.Left(), 1234.5f);
    EXPECT_FLOAT_EQ(selFile.Top(), -77.25f);

    // Reaching the later pages is their own business; here they are shown straight.
    auto &selCom = SelCom::instance();
    auto &program = Program::instance();
    selFile.Hide();
    program.setLeft(999.75f);
    program.setTop(42);
    program.Show();
    // Back from Program shows SelCom at Program's place.
    click(&program.BackButton(0));
    EXPECT_TRUE(selCom.isVisible());
    EXPECT_FALSE(program.isVisible());
    EXPECT_FLOAT_EQ(selCom.Left(), 999.75f);
    EXPECT_FLOAT_EQ(selCom.Top(), 42);

    selCom.setLeft(30);
    // Back from SelCom passes its changed Left of 30 and its Top of 42 on to SelFile.
    click(&selCom.BackButton(0));
    EXPECT_TRUE(selFile.isVisible());
    EXPECT_FLOAT_EQ(selFile.Left(), 30);
    EXPECT_FLOAT_EQ(selFile.Top(), 42);

    // Back from SelFile restores SelDev at its own earlier place, not at SelFile's 30/42.
    click(&selFile.BackButton(0));
    EXPECT_TRUE(selDev.isVisible());
    EXPECT_FALSE(selFile.isVisible());
    EXPECT_FLOAT_EQ(selDev.Left(), 1234.5f);
    EXPECT_FLOAT_EQ(selDev.Top(), -77.25f);
}

TEST_F(Pages, ExitUnloadsTheFourPagesInOrderAndEndsWithoutActivatingAny) {
    // Each round presses EXIT on a different page, and all four pages must unload every time.
    for (int pageNumber = 0; pageNumber < 4; ++pageNumber) {
        SCOPED_TRACE(pageNumber);
        // The pages are fetched again each round because the previous round destroyed them.
        Page *pages[] = {&SelDev::instance(), &SelFile::instance(), &SelCom::instance(),
                         &Program::instance()};
        std::vector<QString> destroyed;
        for (Page *page : pages) {
            // The name is captured by value up front, so the slot never reads the page while it is
            // being destroyed.
            QObject::connect(page, &QObject::destroyed, [&destroyed, name = page->objectName()] {
                destroyed.push_back(name);
            });
        }
        SelDev::instance().Hide();
        // No rebuild at the activation: the page's content is not the point here.
        pages[pageNumber]->setTag(QStringLiteral("1"));
        pages[pageNumber]->Show();
        // The counter is reset so that each round checks for exactly one program end.
        programEnds = 0;
        click(&pages[pageNumber]->ExitButton(0), Qt::MiddleButton);
        EXPECT_EQ(programEnds, 1);
        EXPECT_EQ(controls::Form::activeForm(), nullptr);
        EXPECT_FALSE(SelDev::isLoaded() || SelFile::isLoaded() || SelCom::isLoaded() ||
                     Program::isLoaded());
        // The destroyed signals arrive only once the unloaded forms are flushed, and they must
        // come in page order.
        testsupport::flushUnloadedForms();
        EXPECT_EQ(destroyed,
                  (std::vector<QString>{QStringLiteral("SelDev"), QStringLiteral("SelFile"),
                                        QStringLiteral("SelCom"), QStringLiteral("Program")}));
        // A fresh SelDev is shown so the next round starts as at start-up.
        SelDev::instance().Show();
    }
}

TEST_F(Pages, ACloseRequestActsAsExitOnlyWhileExitIsEnabled) {
    auto &program = Program::instance();
    SelDev::instance().Hide();
    program.Show();
    // Both elements of EXIT are disabled, which is how the page tells that exit is unavailable.
    program.ExitButton(0).setEnabled(false);
    program.ExitButton(1).setEnabled(false);
    // The refused close leaves the page shown and ends nothing.
    program.close();
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(program.isVisible());
    program.ExitButton(0).setEnabled(true);
    program.ExitButton(1).setEnabled(true);
    // With EXIT enabled, close acts like pressing it and unloads the page.
    program.close();
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(Program::isLoaded());
}

// A desktop can ask a hidden window to close as well; a hidden page has no EXIT to
// press, and the page on show may be in the middle of a programming run.
TEST_F(Pages, AHiddenPageIgnoresACloseRequest) {
    auto &program = Program::instance();
    SelDev::instance().Hide();
    program.Show();
    // Program is the only page on show; close requests to the three hidden pages must change
    // nothing.
    for (Page *page :
         std::vector<Page *>{&SelDev::instance(), &SelFile::instance(), &SelCom::instance()}) {
        page->close();
    }
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(SelDev::isLoaded() && SelFile::isLoaded() && SelCom::isLoaded() &&
                Program::isLoaded());
    EXPECT_TRUE(program.isVisible());
}

} // namespace
