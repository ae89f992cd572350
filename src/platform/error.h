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

// Error numbers shared by more than one part of the layer; a service keeps its own beside it.
namespace errors {
inline constexpr int Overflow = 6;
inline constexpr int InvalidIndex = 381;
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
