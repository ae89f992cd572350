#include "platform/startup.h"
#include "shell/seldev.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    platform::chooseWindowSystem();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellatin"));
    shell::SelDev::instance().Show();
    return QApplication::exec();
}
