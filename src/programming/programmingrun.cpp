#include "programming/programmingrun.h"

#include "loadfile/loadfilereader.h"
#include "platform/binaryfile.h"
#include "platform/doevents.h"
#include "platform/error.h"
#include "platform/linesettings.h"
#include "platform/mscomm.h"
#include "platform/standarderror.h"
#include "platform/timer.h"
#include "programming/progress.h"
#include "programming/replycollection.h"
#include "programming/runpage.h"
#include "programming/tickflag.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace programming {

namespace {

const QString FlashClear = QStringLiteral("FLASH CLEAR");
const QString WaitingForReply = QStringLiteral("... Waiting For A Reply From The QOR Corvex ...");
constexpr std::int16_t ReplyTickLimit = 60;
constexpr int ReplyTickInterval = 1000;
constexpr int FinalPauseInterval = 3000;
// A transmit buffer that has not gone down for this long is held by the line (flow
// control, a stuck adapter): the run gives up rather than keep the page locked. Scaled
// like the timers, so that tests need not wait it out.
constexpr std::chrono::milliseconds DrainStallLimit{10000};

// How long a line of these settings takes to send one character; none for settings that
// say nothing of it.
double secondsPerCharacter(const QString &settings) {
    const std::optional<platform::LineSettings> line = platform::parseSettings(settings);
    return line ? line->bitsPerCharacter() / line->speed : 0;
}

std::chrono::milliseconds lineTime(int characters, double secondsPerCharacter) {
    const double seconds = std::max(characters, 0) * secondsPerCharacter;
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(seconds * 1000)));
}

using RunEnd = ProgrammingRun::RunEnd;

// What the page shows when a run ends, and whether the progress display is reset before
// the clean-up that ends every run.
struct Tail {
    std::optional<RunFailure> message;
    bool progressReset;
};

Tail tailOf(RunEnd end) {
    switch (end) {
    case RunEnd::Completed:
        return {std::nullopt, true};
    case RunEnd::PortNotSetUp:
        return {RunFailure::BadTransmit, true};
    case RunEnd::LoadFileMissing:
        // Nothing was sent, so the progress display stays as it was.
        return {RunFailure::LoadFileUnavailable, false};
    case RunEnd::LoadFileNotOpened:
    case RunEnd::LoadFileNotRead:
        return {RunFailure::LoadFileUnavailable, true};
    case RunEnd::NoCommandString:
    case RunEnd::NoCode:
        return {RunFailure::LoadFileUnusable, true};
    case RunEnd::NoReply:
        return {RunFailure::NoReply, true};
    case RunEnd::WriteFailed:
        return {RunFailure::BadTransmit, true};
    }
    return {std::nullopt, true};
}

} // namespace

ProgrammingRun::ProgrammingRun(RunPage &page, platform::MSComm &comm, platform::Timer &timer,
                               ReplyCollection &reply)
    : m_page(page)
    , MSComm1(comm)
    , WaitTimer(timer)
    , m_reply(reply) {}

void ProgrammingRun::run() {
    m_page.setButtonsEnabled(false);
    platform::BinaryFile loadFile;
    const Tail tail = tailOf(exchange(loadFile));
    if (tail.message) {
        m_page.report(*tail.message);
    }
    if (tail.progressReset) {
        progressReset();
    }
    runCleanUp(loadFile);
}

ProgrammingRun::RunEnd ProgrammingRun::exchange(platform::BinaryFile &loadFile) {
    const bool secondDevice = m_page.secondDevice();
    // The message has no room for the reason: standard error gets it.
    if (platform::attempt([&] { portSetup(secondDevice); }, platform::noteOnStandardError)) {
        return RunEnd::PortNotSetUp;
    }
    switch (loadfile::loadFileOpen(loadFile, m_page.loadFilePath())) {
    case loadfile::OpenOutcome::Missing:
        return RunEnd::LoadFileMissing;
    case loadfile::OpenOutcome::NotOpened:
        return RunEnd::LoadFileNotOpened;
    case loadfile::OpenOutcome::Opened:
        break;
    }
    // The transfer tests its own failures; what still fails here is a read of the load
    // file, which ends the run before the chunk it was filling goes out.
    RunEnd end = RunEnd::LoadFileNotRead;
    platform::attempt([&] { end = transfer(loadFile, secondDevice); });
    return end;
}

ProgrammingRun::RunEnd ProgrammingRun::transfer(platform::BinaryFile &loadFile, bool secondDevice) {
    const std::int64_t FileLength = loadFile.length();
    if (secondDevice) {
        const std::optional<std::string> command =
            loadfile::readSection(loadFile, loadfile::sections::CommandString);
        if (!command) {
            return RunEnd::NoCommandString;
        }
        if (!commandStringSend(*command)) {
            return RunEnd::WriteFailed;
        }
        if (!replyWait()) {
            return RunEnd::NoReply;
        }
    }
    if (!loadfile::sectionStart(loadFile, loadfile::markers::Code)) {
        return RunEnd::NoCode;
    }
    if (!codeTransfer(loadFile, FileLength)) {
        return RunEnd::WriteFailed;
    }
    finalPause();
    return RunEnd::Completed;
}

void ProgrammingRun::portSetup(bool secondDevice) {
    MSComm1.setCommPort(m_page.chosenPort());
    MSComm1.setSettings(secondDevice ? QStringLiteral("9600,n,8,1")
                                     : QStringLiteral("115200,n,8,1"));
    MSComm1.setPortOpen(true);
}

// Arms the reply collection and sends the command; false when the port refused it. An
// empty command sends nothing.
bool ProgrammingRun::commandStringSend(const std::string &command) {
    m_reply.awaitReply(FlashClear);
    return command.empty() ||
           !platform::attempt([&] { MSComm1.setOutput(QString::fromLatin1(command)); });
}

// Blinks the status line until the reply has come or the 60th tick; false when it did
// not come.
bool ProgrammingRun::replyWait() {
    m_page.setStatusCaption(WaitingForReply);
    m_page.setStatusVisible(true);
    std::int16_t ReplyTicks = 0;
    WaitTimer.setInterval(ReplyTickInterval);
    lowerTickFlag(WaitTimer);
    WaitTimer.setEnabled(true);
    do {
        platform::doEvents(platform::UntilTheNextEvent);
        if (tickFlagRaised(WaitTimer)) {
            lowerTickFlag(WaitTimer);
            ++ReplyTicks;
            m_page.setStatusVisible(!m_page.statusVisible());
        }
    } while (m_reply.AwaitingReply && ReplyTicks != ReplyTickLimit);
    WaitTimer.setEnabled(false);
    m_page.setStatusVisible(false);
    m_page.setStatusCaption({});
    return !m_reply.AwaitingReply;
}

// Sends the code section in chunks of the transmit buffer's size, the last one with the
// filler character behind the bytes left; false when a chunk could not be sent.
bool ProgrammingRun::codeTransfer(platform::BinaryFile &loadFile, std::int64_t FileLength) {
    const std::int64_t StartPos = loadFile.position();
    std::int64_t ChunkSize = MSComm1.OutBufferSize();
    while (!loadFile.eof()) {
        if (FileLength - loadFile.position() <= ChunkSize) {
            ChunkSize = FileLength - loadFile.position() + 1;
        }
        std::string chunk(static_cast<std::size_t>(ChunkSize), ' ');
        loadFile.read(chunk);
        if (platform::attempt([&] { MSComm1.setOutput(QString::fromLatin1(chunk)); })) {
            return false;
        }
        if (!drainWait()) {
            return false;
        }
        const float Fraction = progressFraction(loadFile.position(), StartPos, FileLength);
        m_page.showProgress(progressWidth(m_page.progressTrackWidth(), Fraction),
                            percentText(Fraction));
    }
    return true;
}

// Lets events run until the transmit buffer is empty; false when the port has gone or
// the buffer stopped going down. Between events it sleeps until the line should have
// sent what is left, and looks again.
bool ProgrammingRun::drainWait() {
    using Clock = std::chrono::steady_clock;
    const auto stallLimit =
        std::chrono::duration<double, std::milli>(DrainStallLimit) * platform::Timer::timeScale();
    int lowest = std::numeric_limits<int>::max();
    Clock::time_point lastFall = Clock::now();
    const double perCharacter = secondsPerCharacter(MSComm1.Settings());
    int count = 0;
    if (platform::attempt([&] { count = MSComm1.OutBufferCount(); })) {
        return false;
    }
    for (;;) {
        platform::doEvents(lineTime(count, perCharacter));
        if (platform::attempt([&] { count = MSComm1.OutBufferCount(); })) {
            return false;
        }
        if (count == 0) {
            return true;
        }
        const Clock::time_point now = Clock::now();
        if (count < lowest) {
            lowest = count;
            lastFall = now;
        } else if (now - lastFall >= stallLimit) {
            return false;
        }
    }
}

void ProgrammingRun::finalPause() {
    WaitTimer.setInterval(FinalPauseInterval);
    lowerTickFlag(WaitTimer);
    WaitTimer.setEnabled(true);
    while (!tickFlagRaised(WaitTimer)) {
        platform::doEvents(platform::UntilTheNextEvent);
    }
    WaitTimer.setEnabled(false);
}

void ProgrammingRun::progressReset() {
    m_page.showProgress(0, QStringLiteral("0%"));
}

void ProgrammingRun::runCleanUp(platform::BinaryFile &loadFile) {
    loadFile.close();
    MSComm1.setPortOpen(false);
    m_page.setButtonsEnabled(true);
}

} // namespace programming
