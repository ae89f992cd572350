// Renders every page and message form to a PNG so that anyone can look at them:
//   QT_QPA_PLATFORM=offscreen renderpages <folder>
#include "controls/programend.h"
#include "forms/program.h"
#include "forms/selcom.h"
#include "forms/seldev.h"
#include "forms/selfile.h"
#include "support/messageforms.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>

namespace {

// Saves the grab as <objectName>.png in the folder and prints its path. On failure it reports on
// stderr and returns false, so main can go on and report at the end.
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
    // The folder defaults to "pages". mkpath also succeeds when the folder already exists.
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("pages"));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }
    controls::setProgramEndHandler([] {});

    auto &selDev = forms::SelDev::instance();
    selDev.Show();
    bool saved = save(selDev, folder);
    // The other pages as the user first sees them, after choosing the QOR Corvex.
    selDev.Corvex_MouseUp(0, 1, 0, 0, 0);
    for (QWidget *page :
         std::initializer_list<QWidget *>{&forms::SelFile::instance(), &forms::SelCom::instance(),
                                          &forms::Program::instance()}) {
        // save is called before the &&, so a failed save never skips later pages; saved only keeps
        // the result.
        saved = save(*page, folder) && saved;
    }
    auto &selFile = forms::SelFile::instance();
    testsupport::forEachMessageForm(
        [&]<typename Message>() { forms::showMessageForm<Message>(selFile); });
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Only message forms are taken from the top-level windows, because the pages have already
        // been saved.
        if (dynamic_cast<forms::MessageForm *>(window) != nullptr) {
            saved = save(*window, folder) && saved;
        }
    }
    // Exits with 1 if any save failed, after all windows were tried.
    return saved ? 0 : 1;
}
