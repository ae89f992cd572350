#pragma once

#include <cstdint>
#include <string>

namespace platform {
class BinaryFile;
class MSComm;
class Timer;
} // namespace platform

namespace programming {

class RunPage;
struct ReplyCollection;

// The programming run: the chosen load file to the chosen device over the chosen port.
// The port set up and opened, the load file opened; for the QOR Corvex the command string
// sent and its reply awaited; the code section sent in chunks of the transmit buffer's
// size with the progress after each; a final pause; then the progress reset and the
// clean-up. It waits for events in three places (the reply, each chunk's drain, the final
// pause), letting them run, so that the page stays alive meanwhile.
class ProgrammingRun {
public:
    ProgrammingRun(RunPage &page, platform::MSComm &MSComm1, platform::Timer &WaitTimer,
                   ReplyCollection &reply);

    // From the buttons disabled to the clean-up that enables them again.
    void run();

    // How a run ends: completed, or at the first failure.
    enum class RunEnd {
        Completed,
        PortNotSetUp,
        LoadFileMissing,
        LoadFileNotOpened,
        LoadFileNotRead,
        NoCommandString,
        NoReply,
        NoCode,
        WriteFailed,
    };

private:
    RunEnd exchange(platform::BinaryFile &loadFile);
    RunEnd transfer(platform::BinaryFile &loadFile, bool secondDevice);
    void portSetup(bool secondDevice);
    bool commandStringSend(const std::string &command);
    bool replyWait();
    bool codeTransfer(platform::BinaryFile &loadFile, std::int64_t FileLength);
    bool drainWait();
    void finalPause();
    void progressReset();
    void runCleanUp(platform::BinaryFile &loadFile);

    RunPage &m_page;
    platform::MSComm &MSComm1;
    platform::Timer &WaitTimer;
    ReplyCollection &m_reply;
};

} // namespace programming
