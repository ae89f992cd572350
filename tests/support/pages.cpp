#include "support/pages.h"

#include "forms/exitsequence.h"
#include "forms/program_badtransmit.h"
#include "forms/program_noreply.h"
#include "forms/selcom_nocom.h"
#include "forms/selcom_nofreecom.h"
#include "forms/seldev.h"
#include "forms/selfile_baddrive.h"
#include "forms/selfile_badfile.h"
#include "forms/selfile_badfile2.h"
#include "forms/selfile_nofile.h"
#include "platform/programend.h"

#include <QCoreApplication>
#include <QEvent>

namespace testsupport {

void flushUnloadedForms() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PagesTest::SetUp() {
    platform::setProgramEndHandler([this] { ++programEnds; });
    forms::SelDev::instance().Show();
}

void PagesTest::TearDown() {
    forms::unloadPages();
    forms::SelFile_NoFile::Unload();
    forms::SelFile_BadFile::Unload();
    forms::SelFile_BadFile2::Unload();
    forms::SelFile_BadDrive::Unload();
    forms::SelCom_NoCom::Unload();
    forms::SelCom_NoFreeCom::Unload();
    forms::Program_NoReply::Unload();
    forms::Program_BadTransmit::Unload();
    flushUnloadedForms();
    platform::setProgramEndHandler({});
}

} // namespace testsupport
