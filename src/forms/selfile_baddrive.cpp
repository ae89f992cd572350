/*
 * Builds the left-aligned message form for an unreadable drive, with each text line at its own
 * rectangle. After it closes, the file page's drive list is set back from the folder list's path.
 */
#include "forms/selfile_baddrive.h"

#include "forms/selfile.h"

namespace forms {

SelFile_BadDrive::SelFile_BadDrive()
    : MessageFormOf({QStringLiteral("SelFile_BadDrive"),
                     QString(),
                     pictures::MessageTopic::BadDrive,
                     true,
                     QStringLiteral(" The selected drive is unavailable."),
                     {990, 405, 3360, 270},
                     QStringLiteral(" Please select another drive."),
                     {1320, 765, 2835, 270},
                     Qt::AlignLeft,
                     PictureButton::PressedPicture::Hidden}) {}

void SelFile_BadDrive::afterClosing() {
    auto &selFile = forms::SelFile::instance();
    selFile.DiskDrive.setDrive(selFile.DirList.Path());
}

} // namespace forms
