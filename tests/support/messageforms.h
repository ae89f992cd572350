#pragma once

#include "forms/program_badtransmit.h"
#include "forms/program_noreply.h"
#include "forms/selcom_nocom.h"
#include "forms/selcom_nofreecom.h"
#include "forms/selfile_baddrive.h"
#include "forms/selfile_badfile.h"
#include "forms/selfile_badfile2.h"
#include "forms/selfile_nofile.h"

namespace testsupport {

// Calls action.template operator()<Message>() for each of the eight message forms, e.g.
// forEachMessageForm([]<typename Message>() { Message::Unload(); }).
template <typename Action> void forEachMessageForm(Action &&action) {
    action.template operator()<forms::SelFile_NoFile>();
    action.template operator()<forms::SelFile_BadFile>();
    action.template operator()<forms::SelFile_BadFile2>();
    action.template operator()<forms::SelFile_BadDrive>();
    action.template operator()<forms::SelCom_NoCom>();
    action.template operator()<forms::SelCom_NoFreeCom>();
    action.template operator()<forms::Program_NoReply>();
    action.template operator()<forms::Program_BadTransmit>();
}

// Unloads every message form that is loaded, and destroys it.
void unloadMessageForms();

} // namespace testsupport
