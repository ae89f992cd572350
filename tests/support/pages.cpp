/*
 * Fixture set-up counts program ends and shows the device page; tear-down unloads pages, then
 * message forms, running deferred deletions.
 */
#include "support/pages.h"

#include "controls/programend.h"
#include "forms/exitsequence.h"
#include "forms/selcom.h"
#include "forms/seldev.h"
#include "platform/wholenumber.h"
#include "support/messageforms.h"

#include <QCoreApplication>
#include <QEvent>

namespace testsupport {

void flushUnloadedForms() {
    // Runs every pending deleteLater now, rather than at the next pass of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void unloadMessageForms() {
    forEachMessageForm([]<typename Message>() { Message::Unload(); });
    flushUnloadedForms();
}

bool shownCentredOverPortPage(const controls::Form &message) {
    const auto &page = forms::SelCom::instance();
    // Offsets are integer halves: a 6000-wide page at Left 1000 centres a 3000-wide message at
    // Left 2500.
    return message.isVisible() &&
           message.Left() ==
               page.Left() + platform::toInteger16((page.Width() - message.Width()) / 2) &&
           message.Top() ==
               page.Top() + platform::toInteger16((page.Height() - message.Height()) / 2);
}

void PagesTest::SetUp() {
    controls::setProgramEndHandler([this] { ++programEnds; });
    forms::SelDev::instance().Show();
}

void PagesTest::TearDown() {
    forms::unloadPages();
    unloadMessageForms();
    // Cleared last, so a program end raised while forms unload is still counted.
    controls::setProgramEndHandler({});
}

} // namespace testsupport
