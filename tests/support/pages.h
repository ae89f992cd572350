#pragma once

#include <gtest/gtest.h>

namespace controls {
class Form;
}

namespace testsupport {

// Each test starts from the program's start-up: the device page loaded (which
// loads the other pages hidden) and shown; and ends with every form unloaded
// and the end of the program caught instead of ending the test.
class PagesTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    int programEnds = 0;
};

// Destroys the forms that were unloaded.
void flushUnloadedForms();

// Whether the message form is shown centred over the port page's rectangle, where the
// port page and the programming page show their messages.
bool shownCentredOverPortPage(const controls::Form &message);

} // namespace testsupport
