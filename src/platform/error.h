#pragma once

#include <QString>

#include <stdexcept>
#include <utility>

namespace platform {

// What a platform operation throws when it fails: a number and a description,
// as the handlers that test the error state expect them.
class Error : public std::runtime_error {
public:
    Error(int number, const QString &description)
        : std::runtime_error(description.toStdString())
        , m_number(number)
        , m_description(description) {}

    int number() const { return m_number; }
    const QString &description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

// The numbers of what platform operations throw.
namespace errors {
inline constexpr int Overflow = 6;
inline constexpr int InvalidIndex = 381;

// The load file's open and reads, and the folder list. The descriptions carry the
// system's own reason.
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIO = 57;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;

// The serial control.
inline constexpr int PortNumberInvalid = 8001;
inline constexpr int PortAlreadyOpen = 8002;
inline constexpr int PortAbsent = 8003;
inline constexpr int PortBusy = 8004;
inline constexpr int PortPermissionDenied = 8005;
inline constexpr int PortOpenFailed = 8006;
inline constexpr int SettingsInvalid = 8007;
inline constexpr int PortNotOpen = 8008;
inline constexpr int WriteFailed = 8009;
inline constexpr int DeviceGone = 8010;
inline constexpr int NotASerialDevice = 8011;
// The system lists no device under that number: no device failed.
inline constexpr int PortUnlisted = 8012;
// Qt's lock file of the port outlived its program, and this user may not remove it.
inline constexpr int PortLockLeftBehind = 8013;
} // namespace errors

// Runs one statement at risk of a handler that goes on past failing statements.
// Returns true when the statement failed; the failure is then cleared, so the
// caller tests the error state right after the statement, or ignores it. `note`
// sees the failure before it is cleared.
template <typename Statement, typename Note> bool attempt(Statement &&statement, Note &&note) {
    try {
        std::forward<Statement>(statement)();
        return false;
    } catch (const Error &error) {
        std::forward<Note>(note)(error);
        return true;
    }
}

template <typename Statement> bool attempt(Statement &&statement) {
    return attempt(std::forward<Statement>(statement), [](const Error &) {});
}

} // namespace platform
