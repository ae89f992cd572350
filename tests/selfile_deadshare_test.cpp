// The file page on a machine with a network share whose server has gone: a FUSE mount
// that never answers stands in for it. The page runs in a child process with a mount
// namespace of its own, so that a freeze fails the test at a deadline and the mount
// never reaches the rest of the machine.
#include "forms/exitsequence.h"
#include "forms/seldev.h"
#include "forms/selfile.h"
#include "support/mouse.h"
#include "support/pages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr char BehindADeadShare[] = "--behind-a-dead-share";
// The child's status when this machine cannot make the mount.
constexpr int CannotMount = 77;

// Mounts a FUSE file system at share whose server never answers: nothing ever reads
// the device's end of it. The mount lives in a namespace of this process's own, which
// must be made before any thread starts. Empty when it worked, else why not.
std::string mountDeadShare(const std::string &share) {
    const auto failed = [](const char *step) { return step + std::string(": ") + strerror(errno); };
    if (::unshare(CLONE_NEWNS) != 0) {
        return failed("unshare");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return failed("making the mounts private");
    }
    const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0) {
        return failed("/dev/fuse");
    }
    const std::string options =
        "fd=" + std::to_string(fuse) + ",rootmode=40000,user_id=0,group_id=0";
    if (::mount("deadshare", share.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        return failed("mount");
    }
    return {};
}

// What the file page shows: its folder, then the files listed.
void report(const forms::SelFile &selFile) {
    std::cout << "folder " << selFile.DirList.Path().toStdString() << "\nfiles";
    for (int index = 0; index < selFile.FileList.ListCount(); ++index) {
        std::cout << ' ' << selFile.FileList.List(index).toStdString();
    }
    std::cout << std::endl;
}

// The child: starts the pages in the working folder behind the dead share, chooses
// the QOR 4710, moves the folder list into a sub-folder and opens the drive list,
// reporting what the page shows after each step.
int useTheFilePageBehindADeadShare(int argc, char *argv[], const std::string &place) {
    const std::string why = mountDeadShare(place + "/share");
    if (!why.empty()) {
        std::cout << why << std::endl;
        return CannotMount;
    }
    if (::chdir((place + "/work").c_str()) != 0) {
        std::cerr << "no working folder " << place << "/work\n";
        return 1;
    }
    QApplication application(argc, argv);
    forms::SelDev &selDev = forms::SelDev::instance();
    selDev.Show();
    testsupport::click(&selDev.QOR4710(0));
    forms::SelFile &selFile = forms::SelFile::instance();
    report(selFile);

    const QList<QListWidgetItem *> sub =
        selFile.DirList.findItems(QStringLiteral(" sub"), Qt::MatchEndsWith);
    if (sub.size() != 1) {
        std::cerr << "the folder list shows no sub-folder \"sub\"\n";
        return 1;
    }
    testsupport::doubleClick(
        {selFile.DirList.viewport(), selFile.DirList.visualItemRect(sub.front()).center()});
    report(selFile);

    selFile.DiskDrive.showPopup();
    for (int index = 0; index < selFile.DiskDrive.count(); ++index) {
        std::cout << "drive " << selFile.DiskDrive.itemText(index).toStdString() << '\n';
    }
    selFile.DiskDrive.hidePopup();
    forms::unloadPages();
    testsupport::flushUnloadedForms();
    return 0;
}

void touch(const QString &path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(FilePageBehindADeadShare, ListsTheWorkingFolderAndChangesFoldersOnTheLocalDisk) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to mount a file system";
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        GTEST_SKIP() << "no /dev/fuse here";
    }
    const QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    const QString work = place.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/sub")));
    ASSERT_TRUE(QDir().mkpath(place.filePath(QStringLiteral("share"))));
    touch(work + QStringLiteral("/QOR4A.HEX"));
    touch(work + QStringLiteral("/notes.txt"));
    touch(work + QStringLiteral("/sub/QOR4S.HEX"));

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(BehindADeadShare), place.path()});
    // The freeze lasts as long as the share does not answer, which here is for ever;
    // the page needs well under a second of this.
    const bool finished = child.waitForFinished(10000);
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    const QString shown = QString::fromUtf8(child.readAllStandardOutput());
    ASSERT_TRUE(finished) << "the program froze behind the dead share after showing:\n"
                          << shown.toStdString();
    if (child.exitCode() == CannotMount) {
        GTEST_SKIP() << "cannot mount a FUSE file system here: " << shown.toStdString();
    }
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    const QStringList lines = shown.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4) << shown.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("folder ") + work);
    EXPECT_EQ(lines[1], QStringLiteral("files QOR4A.HEX"));
    EXPECT_EQ(lines[2], QStringLiteral("folder ") + work + QStringLiteral("/sub"));
    EXPECT_EQ(lines[3], QStringLiteral("files QOR4S.HEX"));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("drive %1 [deadshare]").arg(place.filePath(QStringLiteral("share")))))
        << "the dead share is a drive, listed from the mount table alone:\n"
        << shown.toStdString();
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc > 2 && std::strcmp(argv[1], BehindADeadShare) == 0) {
        return useTheFilePageBehindADeadShare(argc, argv, argv[2]);
    }
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
