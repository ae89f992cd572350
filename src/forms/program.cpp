/*
 * The programming page: it shows the device setup section of the chosen load file and starts a
 * programming run when PROGRAM is released. ProgrammingRunPage adapts the page to
 * programming::RunPage. Through it the run reads the chosen port, the device and the file path
 * from the other pages, and writes progress, status and button states back onto this page. Each
 * release builds a new run from the adapter, MSComm1, WaitTimer and the page itself as the reply
 * collection. Timer and comm events only forward to the tick flag and to collect, and every
 * failure is shown over the port page.
 */
#include "forms/program.h"

#include "controls/colors.h"
#include "forms/devices.h"
#include "forms/program_badtransmit.h"
#include "forms/program_noreply.h"
#include "forms/selcom.h"
#include "forms/selfile.h"
#include "forms/selfile_badfile.h"
#include "forms/selfile_badfile2.h"
#include "loadfile/loadfilereader.h"
#include "platform/binaryfile.h"
#include "platform/error.h"
#include "programming/programmingrun.h"
#include "programming/runpage.h"
#include "programming/tickflag.h"

#include <QString>

#include <optional>
#include <string>

namespace forms {

namespace {

// The progress track as left, top, width, height in twips; the fill bar starts at the same left
// and top.
constexpr controls::TwipsRect ProgBarPlace{2400, 3180, 3000, 300};

// Every message of this page stands over the port page's rectangle.
template <typename Message> void report() {
    showMessageForm<Message>(SelCom::instance());
}

// The page as the programming run sees it.
class ProgrammingRunPage : public programming::RunPage {
public:
    explicit ProgrammingRunPage(Program &page)
        : m_page(page) {}

    // The port number that the port page stored as item data of its selected entry.
    std::int32_t chosenPort() const override {
        const controls::ListBox &ports = SelCom::instance().ComPort;
        return ports.ItemData(ports.ListIndex());
    }
    // The second device is chosen when the title label equals the Corvex title, ignoring case; the
    // device page sets this caption on every device choice.
    bool secondDevice() const override {
        return m_page.ProgDev.Caption().compare(CorvexTexts.title, Qt::CaseInsensitive) == 0;
    }
    std::string loadFilePath() const override { return SelFile::instance().selectedFilePath(); }

    // Entries 0 and 1 of each of the three buttons are switched together, so no picture of them
    // reacts during the run.
    void setButtonsEnabled(bool enabled) override {
        for (PictureButton *button : {&m_page.ProgButton, &m_page.BackButton, &m_page.ExitButton}) {
            (*button)(0).setEnabled(enabled);
            (*button)(1).setEnabled(enabled);
        }
    }
    // The width of the grey track ProgBar(0); showProgress sets the fill bar ProgBar(1) to a width
    // taken against it.
    float progressTrackWidth() const override { return m_page.ProgBar(0).Width(); }
    void showProgress(std::int16_t fillWidth, const QString &percent) override {
        m_page.ProgBar(1).setWidth(fillWidth);
        m_page.PercentText.setCaption(percent);
    }
    void setStatusCaption(const QString &caption) override {
        m_page.StatusString.setCaption(caption);
    }
    bool statusVisible() const override { return m_page.StatusString.Visible(); }
    void setStatusVisible(bool visible) override { m_page.StatusString.setVisible(visible); }
    // Each failure maps to one message form, and the two load-file failures reuse the file page's
    // forms.
    void report(programming::RunFailure failure) override {
        switch (failure) {
        case programming::RunFailure::LoadFileUnavailable:
            forms::report<SelFile_BadFile>();
            break;
        case programming::RunFailure::LoadFileUnusable:
            forms::report<SelFile_BadFile2>();
            break;
        case programming::RunFailure::NoReply:
            forms::report<Program_NoReply>();
            break;
        case programming::RunFailure::BadTransmit:
            forms::report<Program_BadTransmit>();
            break;
        }
    }

private:
    Program &m_page;
};

} // namespace

// Controls are placed in twips; ProgBar is built in the body, and every event is wired last, once
// all controls exist.
Program::Program()
    : Page(QStringLiteral("Program"))
    , ProgDev(titleLabel())
    , FileInfo(this, QStringLiteral("FileInfo"), {705, 525, 5535, 315},
               controls::TextBox::Lines::One, Qt::ScrollBarAlwaysOff, 8.25f)
    , DevSetup(this, QStringLiteral("DevSetup"), {705, 1320, 5535, 1530},
               controls::TextBox::Lines::Many, Qt::ScrollBarAlwaysOn, 8.25f)
    , ProgButton(this, QStringLiteral("ProgButton"), {825, 3090, 1290, 450},
                 pictures::ButtonCaption::Program)
    , PercentText(this, QStringLiteral("PercentText"), {5550, 3195, 525, 300}, Qt::AlignLeft, 9.75f)
    , StatusString(this, QStringLiteral("StatusString"), {120, 3600, 6750, 300}, Qt::AlignHCenter,
                   9.75f)
    , BackButton(backButton())
    , WaitTimer(QStringLiteral("WaitTimer")) {
    // Two bars share one corner: index 0 is the full-width track, index 1 the fill, starting 15
    // twips wide.
    for (std::int16_t index : {0, 1}) {
        const controls::TwipsRect place{ProgBarPlace.left, ProgBarPlace.top,
                                        index == 0 ? ProgBarPlace.width : 15, ProgBarPlace.height};
        auto &bar = ProgBar.add(std::make_unique<controls::Label>(
            this, QStringLiteral("ProgBar(%1)").arg(index), place, Qt::AlignLeft, 9.75f));
        bar.setSingleBorder();
        // Both bars take Navy first; the track's second colour is page grey so it reads as empty,
        // the fill's is navy.
        bar.setColors(controls::Navy, index == 0 ? controls::PageGrey : controls::Navy);
    }
    // Both bars share a corner, so the fill must be raised or the track added before it could
    // cover it.
    ProgBar(1).raise();
    PercentText.setCaption(QStringLiteral("0 %"));
    // "100 %" is a little wider than its place: wrapped, its "%" would fall out of sight.
    PercentText.setWordWrap(false);
    BackButton.wire(this, &Program::BackButton_MouseDown, &Program::BackButton_MouseUp);
    ProgButton.wire(this, &Program::ProgButton_MouseDown, &Program::ProgButton_MouseUp);
    WaitTimer.TimerEvent = [this] { WaitTimer_Timer(); };
    MSComm1.OnComm = [this] { MSComm1_OnComm(); };
}

// The device setup block is reread only when rebuildDue is true; markCurrent follows in either
// case.
void Program::Form_Activate() {
    if (rebuildDue()) {
        deviceSetupShow();
    }
    markCurrent();
}

// DevSetup is emptied first, so a block from an earlier file never stays after a failure.
void Program::deviceSetupShow() {
    DevSetup.setText({});
    platform::BinaryFile loadFile;
    if (loadfile::loadFileOpen(loadFile, SelFile::instance().selectedFilePath()) !=
        loadfile::OpenOutcome::Opened) {
        unavailableFileReport();
        return;
    }
    std::optional<std::string> block;
    // attempt is true when the read failed; it is handled like an unopenable file, while a read
    // that finds no section gets the unusable-file form.
    if (platform::attempt(
            [&] { block = loadfile::readSection(loadFile, loadfile::sections::DeviceSetup); })) {
        unavailableFileReport();
    } else if (!block) {
        report<SelFile_BadFile2>();
    } else {
        DevSetup.setText(QString::fromLatin1(*block));
    }
    // Only the path through a failed open skips this close.
    loadFile.close();
}

// The file counts as gone: the file page must rebuild, and the file info here and on the port page
// is emptied before the form shows.
void Program::unavailableFileReport() {
    SelFile::instance().askRebuild();
    FileInfo.setText({});
    SelCom::instance().FileInfo.setText({});
    report<SelFile_BadFile>();
}

void Program::BackButton_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    BackButton.press();
}

void Program::BackButton_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    BackButton.release();
    handOver(SelCom::instance());
}

void Program::ProgButton_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    ProgButton.press();
}

void Program::ProgButton_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    ProgButton.release();
    // The adapter and the run live on this stack frame for this release only; the page itself is
    // passed as the run's reply collection.
    ProgrammingRunPage page(*this);
    programming::ProgrammingRun(page, MSComm1, WaitTimer, *this).run();
}

// A WaitTimer tick only raises the tick flag for WaitTimer.
void Program::WaitTimer_Timer() {
    programming::raiseTickFlag(WaitTimer);
}

// collect is the inherited ReplyCollection member, fed from MSComm1.
void Program::MSComm1_OnComm() {
    collect(MSComm1);
}

} // namespace forms
