// The main of the tests of the layers without widgets: the event loop that their timers
// and serial ports need, and no window.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
