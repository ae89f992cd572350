/*
 * Defines the constructors of the eight message forms. Each passes a fixed MessageLayout to
 * MessageFormOf, whose SharedForm base keeps one instance per class. The four file-page forms
 * spell out left-aligned lines at their own places. The port and programming forms use centred(),
 * which places both lines centred at fixed places. Only SelFile_BadDrive does more after OK,
 * through afterClosing.
 */
#include "forms/messageforms.h"

#include "forms/selfile.h"

namespace forms {

namespace {

using pictures::MessageTopic;
using Pressed = PictureButton::PressedPicture;

const QString DialogCaption = QStringLiteral("Dialog Caption");
constexpr platform::TwipsRect PleaseSelectAnotherPlace{1320, 765, 2835, 270};
constexpr platform::TwipsRect CentredLine1{975, 405, 3210, 495};
constexpr platform::TwipsRect CentredLine2{975, 765, 3225, 435};

// Turns Latin-1 texts into a centred layout with the common dialog title, no yellow edge, and OK's
// pressed picture hidden at load.
MessageLayout centred(const char *name, MessageTopic topic, const char *line1, const char *line2) {
    return {QString::fromLatin1(name),
            DialogCaption,
            topic,
            false,
            QString::fromLatin1(line1),
            CentredLine1,
            QString::fromLatin1(line2),
            CentredLine2,
            Qt::AlignHCenter,
            Pressed::Hidden};
}

} // namespace

SelFile_NoFile::SelFile_NoFile()
    : MessageFormOf({QStringLiteral("SelFile_NoFile"),
                     DialogCaption,
                     MessageTopic::FileProblem,
                     false,
                     QStringLiteral(" No file selected."),
                     {1725, 405, 1710, 270},
                     QStringLiteral(" Please select a file."),
                     {1575, 765, 2010, 270},
                     Qt::AlignLeft,
                     Pressed::Hidden}) {}

// The two BadFile forms differ in the text and place of their first line, and in how OK's pressed
// picture starts.
SelFile_BadFile::SelFile_BadFile()
    : MessageFormOf({QStringLiteral("SelFile_BadFile"),
                     DialogCaption,
                     MessageTopic::FileProblem,
                     true,
                     QStringLiteral(" The selected file is unavailable."),
                     {990, 405, 3225, 270},
                     QStringLiteral(" Please select another file."),
                     PleaseSelectAnotherPlace,
                     Qt::AlignLeft,
                     Pressed::Hidden}) {}

// Unlike the others, this form starts with its pressed OK picture visible beneath the normal one.
SelFile_BadFile2::SelFile_BadFile2()
    : MessageFormOf({QStringLiteral("SelFile_BadFile2"),
                     DialogCaption,
                     MessageTopic::FileProblem,
                     true,
                     QStringLiteral(" The selected file is unusable."),
                     {1140, 405, 2970, 270},
                     QStringLiteral(" Please select another file."),
                     PleaseSelectAnotherPlace,
                     Qt::AlignLeft,
                     Pressed::Beneath}) {}

// This is the only form with an empty window title. Its second line stands where the other forms'
// " Please select another file." stands.
SelFile_BadDrive::SelFile_BadDrive()
    : MessageFormOf({QStringLiteral("SelFile_BadDrive"),
                     QString(),
                     MessageTopic::BadDrive,
                     true,
                     QStringLiteral(" The selected drive is unavailable."),
                     {990, 405, 3360, 270},
                     QStringLiteral(" Please select another drive."),
                     {1320, 765, 2835, 270},
                     Qt::AlignLeft,
                     Pressed::Hidden}) {}

// Resets the drive list of the shared file page to the drive of the folder its directory list
// shows. instance() loads the file page first if it is not loaded.
void SelFile_BadDrive::afterClosing() {
    auto &selFile = forms::SelFile::instance();
    selFile.DiskDrive.setDrive(selFile.DirList.Path());
}

SelCom_NoCom::SelCom_NoCom()
    : MessageFormOf(centred("SelCom_NoCom", MessageTopic::PortProblem, "No com port selected.",
                            "Please select a com port.")) {}

// The second line is empty, so only one line of text shows.
SelCom_NoFreeCom::SelCom_NoFreeCom()
    : MessageFormOf(
          centred("SelCom_NoFreeCom", MessageTopic::PortProblem, "No Com Port Available.", "")) {}

Program_NoReply::Program_NoReply()
    : MessageFormOf(centred("Program_NoReply", MessageTopic::NoReply, "QOR Corvex com failed.",
                            "Programming terminated.")) {}

Program_BadTransmit::Program_BadTransmit()
    : MessageFormOf(centred("Program_BadTransmit", MessageTopic::PortProblem,
                            "File transfer error.", "Programming terminated.")) {}

} // namespace forms
