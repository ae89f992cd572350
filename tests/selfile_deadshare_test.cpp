// The file page on a machine with a network share whose server has gone: a FUSE mount
// that never answers stands in for it. The page runs in a child process with a mount
// namespace of its own, so that a freeze fails the test at a deadline and the mounts
// never reach the rest of the machine.
#include "forms/exitsequence.h"
#include "forms/selcom.h"
#include "forms/seldev.h"
#include "forms/selfile.h"
#include "support/mouse.h"
#include "support/pages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr char BehindADeadShare[] = "--behind-a-dead-share";
// The child's status when this machine cannot make the mounts.
constexpr int CannotMount = 77;

std::string failed(const std::string &step) {
    return step + ": " + strerror(errno);
}

// A descriptor closed with its scope.
class Descriptor {
public:
    explicit Descriptor(int descriptor)
        : m_descriptor(descriptor) {}
    ~Descriptor() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

// Gives this process a mount namespace of its own, which must be made before any
// thread starts. Empty when it worked, else why not; as are the mounts below.
std::string makeOwnMounts() {
    if (::unshare(CLONE_NEWNS) != 0) {
        return failed("unshare");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return failed("making the mounts private");
    }
    return {};
}

// Mounts an ext2 image at folder through a free loop device, which lets go of the
// image when the mount goes with this process's namespace.
std::string mountImage(const std::string &image, const std::string &folder) {
    const Descriptor control(::open("/dev/loop-control", O_RDWR | O_CLOEXEC));
    const Descriptor file(::open(image.c_str(), O_RDWR | O_CLOEXEC));
    if (control.get() < 0 || file.get() < 0) {
        return failed(control.get() < 0 ? "/dev/loop-control" : image);
    }
    // Another process may take the free device between the question and the claim.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int number = ::ioctl(control.get(), LOOP_CTL_GET_FREE);
        if (number < 0) {
            return failed("no free loop device");
        }
        const std::string device = "/dev/loop" + std::to_string(number);
        const Descriptor loop(::open(device.c_str(), O_RDWR | O_CLOEXEC));
        if (loop.get() < 0) {
            return failed(device);
        }
        loop_config config{};
        config.fd = static_cast<unsigned>(file.get());
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(loop.get(), LOOP_CONFIGURE, &config) != 0) {
            if (errno == EBUSY) {
                continue;
            }
            return failed("attaching the image to " + device);
        }
        if (::mount(device.c_str(), folder.c_str(), "ext2", MS_NOSUID | MS_NODEV, nullptr) != 0) {
            return failed("mounting the image");
        }
        return {};
    }
    return "every free loop device was taken first";
}

// Mounts a FUSE file system at share whose server never answers: nothing ever reads
// the device's end of it.
std::string mountDeadShare(const std::string &share) {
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

// What the file page shows: its folder, the files and then the sub-folders listed.
void report(const forms::SelFile &selFile) {
    std::cout << "folder " << selFile.DirList.Path().toStdString() << "\nfiles";
    for (int index = 0; index < selFile.FileList.ListCount(); ++index) {
        std::cout << ' ' << selFile.FileList.List(index).toStdString();
    }
    std::cout << "\nfolders";
    for (int row = selFile.DirList.currentRow() + 1; row < selFile.DirList.count(); ++row) {
        std::cout << ' ' << selFile.DirList.item(row)->text().trimmed().toStdString();
    }
    std::cout << std::endl;
}

// The threads of this process asleep where only a fatal signal wakes them: here the
// look-ups that the dead share never answers.
int threadsAsleepForGood() {
    const QString tasks = QStringLiteral("/proc/self/task/");
    int asleep = 0;
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks + task + QStringLiteral("/stat"));
        if (status.open(QIODevice::ReadOnly)) {
            const QByteArray line = status.readAll();
            asleep += line.mid(line.lastIndexOf(')') + 2, 1) == "D" ? 1 : 0;
        }
    }
    return asleep;
}

// The child: makes its mounts, starts the pages in the working folder, chooses the
// QOR 4710, moves the folder list into a sub-folder and opens the drive list,
// reporting what the page shows after each step, and at last how many look-ups are
// still waiting on the share.
int useTheFilePageBehindADeadShare(int argc, char *argv[]) {
    const std::string work = argv[2];
    const std::string share = argv[3];
    std::string why = makeOwnMounts();
    if (why.empty() && argc > 4) {
        why = mountImage(argv[4], work);
    }
    if (why.empty()) {
        why = mountDeadShare(share);
    }
    if (!why.empty()) {
        std::cout << why << std::endl;
        return CannotMount;
    }
    if (::chdir(work.c_str()) != 0) {
        std::cerr << "no working folder " << work << '\n';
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

    selFile.FileList.setListIndex(0);
    testsupport::click(&selFile.NextButton(0));
    std::cout << "port page " << (forms::SelCom::instance().isVisible() ? "shown" : "not shown")
              << '\n';
    std::cout << "waiting " << threadsAsleepForGood() << std::endl;
    forms::unloadPages();
    testsupport::flushUnloadedForms();
    return 0;
}

void write(const QString &path, const QByteArray &bytes = {}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The load files and the rest that a working folder holds of its own.
void fillWorkingFolder(const QString &folder) {
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    write(folder + QStringLiteral("/QOR4A.HEX"));
    write(folder + QStringLiteral("/notes.txt"));
    write(folder + QStringLiteral("/sub/QOR4S.HEX"), "<REVISION>\r\nRev 1\r\n<REVISION END>\r\n");
}

struct Machine {
    const char *name;
    // The working folder on a disk whose file system keeps no entry types (ext2 made
    // without them), the share mounted on its sub-folder "nas"; else on the machine's
    // own disk, with a link to a folder and one to a file in the share.
    bool diskWithoutEntryTypes;
    // What the file page shows of the working folder, and how many look-ups the share
    // keeps waiting in the end: one a path, however often the folder is listed.
    const char *files;
    const char *folders;
    int waiting;
};

void PrintTo(const Machine &machine, std::ostream *out) {
    *out << machine.name;
}

class FilePageBehindADeadShare : public testing::TestWithParam<Machine> {};

TEST_P(FilePageBehindADeadShare, ListsTheWorkingFolderAndChangesFoldersOnTheLocalDisk) {
    const Machine &machine = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to mount a file system";
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        GTEST_SKIP() << "no /dev/fuse here";
    }
    const QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    const QString work = place.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));
    QStringList arguments{QString::fromLatin1(BehindADeadShare), work};
    if (machine.diskWithoutEntryTypes) {
        if (::access("/dev/loop-control", R_OK | W_OK) != 0) {
            GTEST_SKIP() << "no /dev/loop-control here";
        }
        const QString mkfs = QStandardPaths::findExecutable(
            QStringLiteral("mkfs.ext2"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (mkfs.isEmpty()) {
            GTEST_SKIP() << "no mkfs.ext2 here";
        }
        const QString tree = place.filePath(QStringLiteral("tree"));
        fillWorkingFolder(tree);
        ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/nas")));
        const QString image = place.filePath(QStringLiteral("disk.img"));
        QProcess make;
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start(mkfs, {QStringLiteral("-q"), QStringLiteral("-O"), QStringLiteral("^filetype"),
                          QStringLiteral("-d"), tree, image, QStringLiteral("1M")});
        if (!make.waitForFinished(10000) || make.exitCode() != 0) {
            GTEST_SKIP() << "mkfs.ext2 failed: " << make.readAll().toStdString();
        }
        arguments << work + QStringLiteral("/nas") << image;
    } else {
        fillWorkingFolder(work);
        const QString share = place.filePath(QStringLiteral("share"));
        ASSERT_TRUE(QDir().mkpath(share));
        ASSERT_TRUE(QFile::link(share, work + QStringLiteral("/nas")));
        ASSERT_TRUE(QFile::link(share + QStringLiteral("/QOR4X.HEX"),
                                work + QStringLiteral("/QOR4LINK.HEX")));
        arguments << share;
    }

    QProcess child;
    // LeakSanitizer stops every thread before it looks for leaks, and a thread asleep
    // on the dead share never stops: the check would wait for ever.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":detect_leaks=0"));
    // No port to try: the port page shows its message, and nothing is opened.
    environment.insert(QStringLiteral("PELLATIN_PORTS"), QString());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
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
        GTEST_SKIP() << "cannot make the mounts here: " << shown.toStdString();
    }
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    const QStringList lines = shown.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 7) << shown.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("folder ") + work);
    EXPECT_EQ(lines[1], QStringLiteral("files ") + QString::fromLatin1(machine.files));
    EXPECT_EQ(lines[2], QStringLiteral("folders ") + QString::fromLatin1(machine.folders));
    EXPECT_EQ(lines[3], QStringLiteral("folder ") + work + QStringLiteral("/sub"));
    EXPECT_EQ(lines[4], QStringLiteral("files QOR4S.HEX"));
    EXPECT_EQ(lines[5], QStringLiteral("folders"));
    EXPECT_TRUE(lines.contains(QStringLiteral("drive %1 [deadshare]").arg(arguments[2])))
        << "the dead share is a drive, listed from the mount table alone:\n"
        << shown.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("port page shown"))) << shown.toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("waiting %1").arg(machine.waiting));
}

// A link that has not answered may lead to a folder or to a file: the folder list
// shows it as one, and the file list as the other where its name matches the mask.
INSTANTIATE_TEST_SUITE_P(
    Machines, FilePageBehindADeadShare,
    testing::Values(
        Machine{"LinksIntoTheShare", false, "QOR4A.HEX QOR4LINK.HEX", "nas QOR4LINK.HEX sub", 2},
        Machine{"ShareOnADiskWithoutEntryTypes", true, "QOR4A.HEX", "lost+found nas sub", 1}),
    [](const testing::TestParamInfo<Machine> &row) { return std::string(row.param.name); });

} // namespace

int main(int argc, char *argv[]) {
    if (argc > 3 && std::strcmp(argv[1], BehindADeadShare) == 0) {
        return useTheFilePageBehindADeadShare(argc, argv);
    }
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
