#include "support/pages.h"

#include "loadfile/selfile.h"
#include "platform/programend.h"
#include "ports/selcom.h"
#include "programming/program.h"
#include "shell/seldev.h"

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
    shell::SelDev::Unload();
    loadfile::SelFile::Unload();
    ports::SelCom::Unload();
    programming::Program::Unload();
    flushUnloadedForms();
    platform::setProgramEndHandler({});
}

} // namespace testsupport
