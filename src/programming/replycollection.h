#pragma once

#include <QString>

namespace platform {
class MSComm;
}

namespace programming {

// The device's reply, collected while it is awaited: shared by the programming run,
// which arms it, and the receive event of the serial control, which collects.
struct ReplyCollection {
    bool AwaitingReply = false;
    QString ExpectedReply;
    QString ReplyText;

    // Awaits the reply from nothing collected yet.
    void awaitReply(const QString &expected);
    // What the port received, while a reply is awaited. The first characters received
    // stay at the front for good, so only the exact reply, first, ends the wait; what
    // follows it stays unread.
    void collect(platform::MSComm &comm);
};

} // namespace programming
