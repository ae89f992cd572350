/*
 * Arms the reply collection and, on each receive event, appends input to ReplyText until it equals
 * ExpectedReply.
 */
#include "programming/replycollection.h"

#include "platform/mscomm.h"

namespace programming {

void ReplyCollection::awaitReply(const QString &expected) {
    AwaitingReply = true;
    ExpectedReply = expected;
    ReplyText.clear();
}

void ReplyCollection::collect(platform::MSComm &comm) {
    if (comm.CommEvent() != platform::MSComm::ReceiveEvent || !AwaitingReply) {
        return;
    }
    while (comm.InBufferCount() > 0 && AwaitingReply) {
        // For FLASH CLEAR, which is 11 characters, ReplyText is cut to its first 10 before each
        // Input is added.
        const qsizetype kept = ExpectedReply.size() - 1;
        ReplyText = ReplyText.left(kept) + comm.Input();
        if (ReplyText == ExpectedReply) {
            AwaitingReply = false;
        }
    }
}

} // namespace programming
