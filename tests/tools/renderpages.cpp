// Renders every page and message form to a PNG so that anyone can look at them:
//   QT_QPA_PLATFORM=offscreen renderpages <folder>
#include "loadfile/selfile.h"
#include "platform/programend.h"
#include "ports/selcom.h"
#include "programming/program.h"
#include "shell/messageforms.h"
#include "shell/seldev.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>

namespace {

bool save(QWidget &window, const QDir &folder) {
    const QString file = folder.filePath(window.objectName() + QStringLiteral(".png"));
    if (!window.grab().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("pages"));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }
    platform::setProgramEndHandler([] {});

    auto &selDev = shell::SelDev::instance();
    selDev.Show();
    bool saved = save(selDev, folder);
    // The other pages as the user first sees them, after choosing the QOR Corvex.
    selDev.Corvex_MouseUp(0, 1, 0, 0, 0);
    for (QWidget *page : std::initializer_list<QWidget *>{&loadfile::SelFile::instance(),
                                                          &ports::SelCom::instance(),
                                                          &programming::Program::instance()}) {
        saved = save(*page, folder) && saved;
    }
    auto &selFile = loadfile::SelFile::instance();
    shell::showMessageForm<shell::SelFile_NoFile>(selFile);
    shell::showMessageForm<shell::SelFile_BadFile>(selFile);
    shell::showMessageForm<shell::SelFile_BadFile2>(selFile);
    shell::showMessageForm<shell::SelFile_BadDrive>(selFile);
    shell::showMessageForm<shell::SelCom_NoCom>(selFile);
    shell::showMessageForm<shell::SelCom_NoFreeCom>(selFile);
    shell::showMessageForm<shell::Program_NoReply>(selFile);
    shell::showMessageForm<shell::Program_BadTransmit>(selFile);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (dynamic_cast<shell::MessageForm *>(window) != nullptr) {
            saved = save(*window, folder) && saved;
        }
    }
    return saved ? 0 : 1;
}
