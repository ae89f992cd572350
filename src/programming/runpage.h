#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace programming {

// The failures a run reports, each with a message form of its page.
enum class RunFailure {
    LoadFileUnavailable, // missing, not opened or not read
    LoadFileUnusable,    // a marker missing
    NoReply,             // the QOR Corvex did not answer its command in time
    BadTransmit,         // the port could not be set up, or did not take the bytes
};

// What a programming run needs of the page that starts it: what the user chose, and
// where the run shows how it goes.
class RunPage {
public:
    virtual ~RunPage() = default;

    // The number of the chosen port, as the port list holds it; throws platform::Error
    // when none is chosen.
    virtual std::int32_t chosenPort() const = 0;
    // The QOR Corvex: its command string is sent and its reply awaited.
    virtual bool secondDevice() const = 0;
    virtual std::string loadFilePath() const = 0;

    // PROGRAM, BACK and EXIT.
    virtual void setButtonsEnabled(bool enabled) = 0;
    virtual float progressTrackWidth() const = 0;
    virtual void showProgress(std::int16_t fillWidth, const QString &percent) = 0;
    virtual void setStatusCaption(const QString &caption) = 0;
    virtual bool statusVisible() const = 0;
    virtual void setStatusVisible(bool visible) = 0;
    // Shows the failure's message; the run goes on at once with its tail.
    virtual void report(RunFailure failure) = 0;
};

} // namespace programming
