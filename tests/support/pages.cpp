#include "support/pages.h"

#include "platform/programend.h"
#include "shell/messageforms.h"
#include "shell/seldev.h"
#include "shell/wizard.h"

#include <QCoreApplication>
#include <QEvent>

namespace testsupport {

void flushUnloadedForms() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PagesTest::SetUp() {
    platform::setProgramEndHandler([this] { ++programEnds; });
    shell::SelDev::instance().Show();
}

void PagesTest::TearDown() {
    shell::unloadPages();
    shell::SelFile_NoFile::Unload();
    shell::SelFile_BadFile::Unload();
    shell::SelFile_BadFile2::Unload();
    shell::SelFile_BadDrive::Unload();
    shell::SelCom_NoCom::Unload();
    shell::SelCom_NoFreeCom::Unload();
    shell::Program_NoReply::Unload();
    shell::Program_BadTransmit::Unload();
    flushUnloadedForms();
    platform::setProgramEndHandler({});
}

} // namespace testsupport
