#pragma once

#include "platform/error.h"

#include <functional>

namespace testsupport {

// The number of the error that the statement throws, 0 when it does not fail.
inline int errorOf(const std::function<void()> &statement) {
    try {
        statement();
    } catch (const platform::Error &error) {
        return error.number();
    }
    return 0;
}

} // namespace testsupport
