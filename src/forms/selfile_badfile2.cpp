/*
 * Builds the file-problem message form for an unusable load file, with the same second line and
 * place as the unavailable-file form but its first line set further right and the pressed picture
 * beneath.
 */
#include "forms/selfile_badfile2.h"

namespace forms {

SelFile_BadFile2::SelFile_BadFile2()
    : MessageFormOf({QStringLiteral("SelFile_BadFile2"),
                     DialogCaption,
                     pictures::MessageTopic::FileProblem,
                     true,
                     QStringLiteral(" The selected file is unusable."),
                     {1140, 405, 2970, 270},
                     QStringLiteral(" Please select another file."),
                     PleaseSelectAnotherPlace,
                     Qt::AlignLeft,
                     PictureButton::PressedPicture::Beneath}) {}

} // namespace forms
