// The main of the tests of the controls and the pages that need no main of their own:
// they drive real widgets, so a QApplication is there for all of them.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
