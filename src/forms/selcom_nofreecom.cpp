/*
 * Builds the centred port-problem message form with one line of text, its second line left empty,
 * saying no port is available.
 */
#include "forms/selcom_nofreecom.h"

namespace forms {

SelCom_NoFreeCom::SelCom_NoFreeCom()
    : MessageFormOf(centredLayout(QStringLiteral("SelCom_NoFreeCom"),
                                  pictures::MessageTopic::PortProblem,
                                  QStringLiteral("No Com Port Available."), QString())) {}

} // namespace forms
