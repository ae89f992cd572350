/*
 * Builds the file-problem message form for Next without a file; unlike both bad-file forms its
 * fourth field is false, and both text lines have their own rectangles.
 */
#include "forms/selfile_nofile.h"

namespace forms {

SelFile_NoFile::SelFile_NoFile()
    : MessageFormOf({QStringLiteral("SelFile_NoFile"),
                     DialogCaption,
                     pictures::MessageTopic::FileProblem,
                     false,
                     QStringLiteral(" No file selected."),
                     {1725, 405, 1710, 270},
                     QStringLiteral(" Please select a file."),
                     {1575, 765, 2010, 270},
                     Qt::AlignLeft,
                     PictureButton::PressedPicture::Hidden}) {}

} // namespace forms
