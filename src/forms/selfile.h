#pragma once

#include "forms/page.h"
#include "platform/dirlistbox.h"
#include "platform/drivelistbox.h"
#include "platform/filelistbox.h"
#include "platform/label.h"
#include "platform/sharedform.h"
#include "platform/textbox.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace forms {

// The file page, page 2: the drive, folder and load file of the chosen device,
// and the revision block of the file clicked last.
class SelFile : public Page, public platform::SharedForm<SelFile> {
public:
    SelFile();

    platform::Label ProgDev;
    platform::Label SelFileToLoad;
    platform::DriveListBox DiskDrive;
    platform::DirListBox DirList;
    platform::FileListBox FileList;
    platform::TextBox FileInfo;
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
