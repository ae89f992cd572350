/*
 * The file page: drive, folder and file lists chained by change events, and a check of the
 * selected load file. A click shows the file's revision block. Next checks the file again with a
 * different limit and, on success, copies the block to the port and programming pages and hands
 * over to the port page. selectedFilePath is where the programming page and its run read the
 * chosen file from.
 */
#include "forms/selfile.h"

#include "forms/program.h"
#include "forms/selcom.h"
#include "forms/seldev.h"
#include "forms/selfile_baddrive.h"
#include "forms/selfile_badfile.h"
#include "forms/selfile_badfile2.h"
#include "forms/selfile_nofile.h"
#include "loadfile/loadfilecheck.h"
#include "loadfile/loadfilereader.h"
#include "platform/error.h"
#include "platform/filesystemnames.h"

namespace forms {

SelFile::SelFile()
    : Page(QStringLiteral("SelFile"))
    , ProgDev(titleLabel())
    , SelFileToLoad(this, QStringLiteral("SelFileToLoad"), {2010, 525, 2955, 300}, Qt::AlignHCenter,
                    9.75f)
    , DiskDrive(this, QStringLiteral("DiskDrive"), {240, 945, 1785, 330}, 8.25f)
    , DirList(this, QStringLiteral("DirList"), {2175, 945, 1920, 2250}, 8.25f)
    , FileList(this, QStringLiteral("FileList"), {4350, 945, 2415, 2130}, 8.25f)
    , FileInfo(this, QStringLiteral("FileInfo"), {720, 3345, 5535, 735},
               controls::TextBox::Lines::Many, Qt::ScrollBarAsNeeded, 8.25f)
    , BackButton(backButton())
    , NextButton(nextButton()) {
    SelFileToLoad.setCaption(QStringLiteral("Select The File To Down Load"));
    // The starting mask; each device choice replaces it.
    FileList.setPattern(QStringLiteral("QOR4*.HEX"));
    // Tab order runs drive, file info, folders, then files.
    setTabOrder(&DiskDrive, &FileInfo);
    setTabOrder(&FileInfo, &DirList);
    setTabOrder(&DirList, &FileList);
    BackButton.wire(this, &SelFile::BackButton_MouseDown, &SelFile::BackButton_MouseUp);
    NextButton.wire(this, &SelFile::NextButton_MouseDown, &SelFile::NextButton_MouseUp);
    // A drive change moves the folder list, and a folder change moves the file list, so one drive
    // change reaches the files.
    DiskDrive.Change = [this] { DiskDrive_Change(); };
    DirList.Change = [this] { DirList_Change(); };
    FileList.Click = [this] { FileList_Click(); };
}

// The rebuild after a device choice: that device's files, none chosen yet. Drive and
// folder stay where the user left them.
void SelFile::Form_Activate() {
    if (!rebuildDue()) {
        return;
    }
    FileList.Refresh();
    // Index -1 leaves no file selected, so Next asks for one until a file is clicked.
    FileList.setListIndex(-1);
    FileInfo.setText(QString());
    markCurrent();
}

void SelFile::DiskDrive_Change() {
    // attempt is true when the folder list cannot take the drive; the message form's afterClosing
    // then sets the drive back.
    if (platform::attempt([&] { DirList.setPath(DiskDrive.Drive()); })) {
        showMessageForm<SelFile_BadDrive>(*this);
    }
}

void SelFile::DirList_Change() {
    FileList.setPath(DirList.Path());
}

// Every click reads the file afresh, also on the entry already selected.
void SelFile::FileList_Click() {
    // A click that leaves nothing selected reads nothing.
    if (FileList.ListIndex() == -1) {
        return;
    }
    // The shown block is cut at RevisionLimit; Next checks with PassedRevisionLimit instead.
    checkSelectedFile(loadfile::RevisionLimit,
                      [&](const QString &block) { FileInfo.setText(block); });
}

void SelFile::BackButton_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    BackButton.press();
}

// Back to the device page where it stood when the device was chosen.
void SelFile::BackButton_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    BackButton.release();
    // Hides this page and shows the device page directly, not through handOver.
    Hide();
    SelDev::instance().Show();
}

void SelFile::NextButton_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    NextButton.press();
}

// The selected file is checked again from scratch; only a good one is passed on, and
// it stays open until the port page's activation has run.
void SelFile::NextButton_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    NextButton.release();
    // Without a selection no check runs and nothing is passed on.
    if (FileList.ListIndex() == -1) {
        showMessageForm<SelFile_NoFile>(*this);
        return;
    }
    checkSelectedFile(loadfile::PassedRevisionLimit, [&](const QString &block) {
        auto &selCom = SelCom::instance();
        selCom.FileInfo.setText(block);
        Program::instance().FileInfo.setText(block);
        handOver(selCom);
    });
}

// Folder and name each go through bytesOfName to their byte form before loadFilePath joins them.
std::string SelFile::selectedFilePath() const {
    return loadfile::loadFilePath(platform::bytesOfName(FileList.Path()).toStdString(),
                                  platform::bytesOfName(FileList.FileName()).toStdString());
}

void SelFile::checkSelectedFile(std::size_t limit,
                                const std::function<void(const QString &block)> &onSuccess) {
    using loadfile::CheckOutcome;
    std::string block;
    // block is read by the callback only in the Ok case.
    loadfile::loadFileCheck(selectedFilePath(), limit, block, [&](CheckOutcome outcome) {
        switch (outcome) {
        // Three access failures share one form; a file without its marker gets the unusable-file
        // form.
        case CheckOutcome::Missing:
        case CheckOutcome::NotOpened:
        case CheckOutcome::ReadFailed:
            showMessageForm<SelFile_BadFile>(*this);
            break;
        case CheckOutcome::MarkerMissing:
            showMessageForm<SelFile_BadFile2>(*this);
            break;
        case CheckOutcome::Ok:
            // One character per byte, as the block is read.
            onSuccess(QString::fromLatin1(block));
            break;
        }
    });
}

} // namespace forms
