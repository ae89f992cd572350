#pragma once

#include "controls/dirlistbox.h"
#include "controls/drivelistbox.h"
#include "controls/filelistbox.h"
#include "controls/label.h"
#include "controls/sharedform.h"
#include "controls/textbox.h"
#include "forms/page.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace forms {

// The file page, page 2: the drive, folder and load file of the chosen device,
// and the revision block of the file clicked last.
class SelFile : public Page, public controls::SharedForm<SelFile> {
public:
    SelFile();

    controls::Label ProgDev;
    controls::Label SelFileToLoad;
    controls::DriveListBox DiskDrive;
    controls::DirListBox DirList;
    controls::FileListBox FileList;
    controls::TextBox FileInfo;
    PictureButton BackButton;
    PictureButton NextButton;

    void Form_Activate() override;
    void DiskDrive_Change();
    void DirList_Change();
    void FileList_Click();

    void BackButton_MouseDown(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                              float Y);
    void BackButton_MouseUp(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                            float Y);
    void NextButton_MouseDown(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                              float Y);
    void NextButton_MouseUp(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                            float Y);

    // The path of the load file selected in FileList, from its Path and FileName as they
    // are now: the only record of the chosen file. "Path/" when none is selected.
    std::string selectedFilePath() const;

private:
    // The load-file check of the selected file, at most limit characters of its revision
    // block, one character per byte; failures are shown over the page as soon as they are
    // known, a good block goes to onSuccess while the file is still open.
    void checkSelectedFile(std::size_t limit,
                           const std::function<void(const QString &block)> &onSuccess);
};

} // namespace forms
