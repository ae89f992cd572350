/*
 * Builds the file-problem message form with the dialog caption for an unavailable load file; its
 * second line uses the shared PleaseSelectAnotherPlace rectangle, and its pressed picture is
 * hidden.
 */
#include "forms/selfile_badfile.h"

namespace forms {

SelFile_BadFile::SelFile_BadFile()
    : MessageFormOf({QStringLiteral("SelFile_BadFile"),
                     DialogCaption,
                     pictures::MessageTopic::FileProblem,
                     true,
                     QStringLiteral(" The selected file is unavailable."),
                     {990, 405, 3225, 270},
                     QStringLiteral(" Please select another file."),
                     PleaseSelectAnotherPlace,
                     Qt::AlignLeft,
                     PictureButton::PressedPicture::Hidden}) {}

} // namespace forms
