/*
 * Builds the centred port-problem message form asking for a com port to be selected.
 */
#include "forms/selcom_nocom.h"

namespace forms {

SelCom_NoCom::SelCom_NoCom()
    : MessageFormOf(centredLayout(
          QStringLiteral("SelCom_NoCom"), pictures::MessageTopic::PortProblem,
          QStringLiteral("No com port selected."), QStringLiteral("Please select a com port."))) {}

} // namespace forms
