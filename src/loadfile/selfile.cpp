/*
 * Builds the file page: two labels, drive, folder and file lists, and an info box at fixed
 * positions, with the file list showing only names matching QOR4*.HEX. Mouse down on Back or Next
 * shows the button pressed and mouse up releases it; Back then returns to the device page.
 */
#include "loadfile/selfile.h"

#include "shell/seldev.h"

namespace loadfile {

SelFile::SelFile()
    : Page(QStringLiteral("SelFile"))
    , ProgDev(this, QStringLiteral("ProgDev"), {1737, 150, 3500, 330}, Qt::AlignHCenter, 9.75f)
    , SelFileToLoad(this, QStringLiteral("SelFileToLoad"), {2010, 525, 2955, 300}, Qt::AlignHCenter,
                    9.75f)
    , DiskDrive(this, QStringLiteral("DiskDrive"), {240, 945, 1785, 330}, 8.25f)
    , DirList(this, QStringLiteral("DirList"), {2175, 945, 1920, 2250}, 8.25f)
    , FileList(this, QStringLiteral("FileList"), {4350, 945, 2415, 2130}, 8.25f)
    , FileInfo(this, QStringLiteral("FileInfo"), {720, 3345, 5535, 735},
               platform::TextBox::Lines::Many, Qt::ScrollBarAsNeeded, 8.25f)
    , BackButton(backButton())
    , NextButton(nextButton()) {
    SelFileToLoad.setCaption(QStringLiteral("Select The File To Down Load"));
    FileList.setPattern(QStringLiteral("QOR4*.HEX"));
    // Chains the tab order DiskDrive, FileInfo, DirList, FileList; each call places its second
    // control right after its first.
    setTabOrder(&DiskDrive, &FileInfo);
    setTabOrder(&FileInfo, &DirList);
    setTabOrder(&DirList, &FileList);
    // The generic lambdas forward whatever arguments the button hands its handler to the member of
    // the same name.
    BackButton.setMouseDown([this](auto... arguments) { BackButton_MouseDown(arguments...); });
    BackButton.setMouseUp([this](auto... arguments) { BackButton_MouseUp(arguments...); });
    NextButton.setMouseDown([this](auto... arguments) { NextButton_MouseDown(arguments...); });
    NextButton.setMouseUp([this](auto... arguments) { NextButton_MouseUp(arguments...); });
}

void SelFile::BackButton_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    BackButton.press();
}

// Back to the device page where it stood when the device was chosen.
void SelFile::BackButton_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    BackButton.release();
    Hide();
    shell::SelDev::instance().Show();
}

void SelFile::NextButton_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    NextButton.press();
}

void SelFile::NextButton_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    NextButton.release();
}

} // namespace loadfile
