#pragma once

#include <QImage>

namespace pictures {

// FileProblem: SelFile_NoFile, SelFile_BadFile, SelFile_BadFile2. PortProblem: SelCom_NoCom,
// SelCom_NoFreeCom, Program_BadTransmit. BadDrive: SelFile_BadDrive. NoReply: Program_NoReply.
enum class MessageTopic { FileProblem, PortProblem, BadDrive, NoReply };

// 300 x 130, grey with a 3-pixel frame and the topic's icon in columns 15..51, rows 14..49.
const QImage &messageBackground(MessageTopic topic);

} // namespace pictures
