/*
 * Builds the centred no-reply message form: the QOR Corvex did not answer and programming ended.
 */
#include "forms/program_noreply.h"

namespace forms {

Program_NoReply::Program_NoReply()
    : MessageFormOf(centredLayout(
          QStringLiteral("Program_NoReply"), pictures::MessageTopic::NoReply,
          QStringLiteral("QOR Corvex com failed."), QStringLiteral("Programming terminated."))) {}

} // namespace forms
