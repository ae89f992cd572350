/*
 * Builds the centred port-problem message form telling that the file transfer failed and
 * programming ended.
 */
#include "forms/program_badtransmit.h"

namespace forms {

Program_BadTransmit::Program_BadTransmit()
    : MessageFormOf(centredLayout(
          QStringLiteral("Program_BadTransmit"), pictures::MessageTopic::PortProblem,
          QStringLiteral("File transfer error."), QStringLiteral("Programming terminated."))) {}

} // namespace forms
