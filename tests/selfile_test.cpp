/*
 * Tests for the file page, which lists the load files matching the chosen device's mask, shows a
 * file's revision block when it is clicked, and on Next passes the block's first 68 characters on
 * to the port and program pages. The fixture builds a folder of load files for both devices plus
 * decoys and a sub-folder, points the folder list at it, chooses the QOR 4710, and places the page
 * at 1500, 900 so that message positions can be checked. Parameterised suites cover names that are
 * not UTF-8, files that go bad after listing, and drive entries that cannot be read. Every read
 * must leave the file closed afterwards.
 */
#include "forms/program.h"
#include "forms/selcom.h"
#include "forms/seldev.h"
#include "forms/selfile.h"
#include "forms/selfile_baddrive.h"
#include "forms/selfile_badfile.h"
#include "forms/selfile_badfile2.h"
#include "forms/selfile_nofile.h"
#include "platform/drives.h"
#include "platform/filesystemnames.h"
#include "support/failingreads.h"
#include "support/mouse.h"
#include "support/pages.h"
#include "support/temploadfile.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using forms::Program;
using forms::SelCom;
using forms::SelDev;
using forms::SelFile;

// The block goes between the revision markers; a device setup section and a code section follow,
// so the end marker is not the last thing in the file.
std::string revisionFile(const std::string &block) {
    return "<REVISION>\r\n" + block +
           "<REVISION END>\r\n<DEVICE SETUP>\r\nSpeed 4\r\n"
           "<END DEVICE SETUP>\r\n<CODE>\r\nAB\r\n";
}

const std::string GoodBlock = "Rev 2.1 for test\r\n";
// This is what the page shows for GoodBlock: the block followed by the end marker, without the
// opening marker.
const QString GoodText = QStringLiteral("Rev 2.1 for test\r\n<REVISION END>");
// Has no revision markers at all, which the page reports with SelFile_BadFile2.
const std::string NoRevision = "<DEVICE SETUP>\r\nSpeed 4\r\n<END DEVICE SETUP>\r\n";

// The mask matches regardless of case and the list is in case-insensitive name order. Dot-files,
// other extensions, ".bak" copies and the folder named like a load file are all left out.
const QStringList QOR4710Files = {QStringLiteral("QOR4A.HEX"), QStringLiteral("qor4b.hex"),
                                  QStringLiteral("QOR4c.Hex")};
const QStringList CorvexFiles = {QStringLiteral("QORC1.HEX"), QStringLiteral("qorc2.Hex")};

// True while the process holds the file open.
bool isOpen(const std::string &path) {
    // Each descriptor is a link to the file it holds open. The error code keeps a descriptor that
    // closes mid-scan from throwing, and its empty result never equals a path.
    for (const fs::directory_entry &descriptor : fs::directory_iterator("/proc/self/fd")) {
        std::error_code gone;
        if (fs::read_symlink(descriptor.path(), gone) == path) {
            return true;
        }
    }
    return false;
}

// Collects the list's names in the order it shows them.
QStringList entries(const controls::FileListBox &list) {
    QStringList names;
    for (int index = 0; index < list.ListCount(); ++index) {
        names << list.List(index);
    }
    return names;
}

// The user has browsed to a folder of load files of both devices, among other files,
// and chosen the QOR 4710 on the device page.
class FilePage : public testsupport::PagesTest {
protected:
    void SetUp() override {
        PagesTest::SetUp();
        for (const char *name : {"qor4b.hex", "QOR4c.Hex", "QORC1.HEX", "qorc2.Hex"}) {
            files.addFile(name, revisionFile(std::string("Rev of ") + name + "\r\n"));
        }
        for (const char *name :
             {".QOR4H.HEX", ".qorch.hex", "QOR4.TXT", "QORX.HEX", "QOR4.HEX.bak", "notes.txt"}) {
            files.addFile(name, revisionFile(GoodBlock));
        }
        // A folder whose name matches the mask; the expected lists show it must not be listed.
        fs::create_directory(folder() + "/QOR4D.HEX");
        fs::create_directory(folder() + "/sub");
        files.addFile("sub/QOR4S.HEX", revisionFile(GoodBlock));
        // The folder is set before the device is chosen, so the file list is read from it when the
        // page comes up.
        selFile.DirList.setPath(QString::fromStdString(folder()));
        chooseDevice(selDev.QOR4710);
    }

    std::string folder() const { return files.folder(); }
    std::string pathOf(const QString &name) const { return folder() + "/" + name.toStdString(); }

    // The device choice as the user makes it, then no port scan on the port page.
    void chooseDevice(forms::PictureButton &device) {
        testsupport::click(&device(0));
        ASSERT_TRUE(selFile.isVisible());
        SelCom::instance().setTag(QStringLiteral("1"));
        // These known coordinates are what expectMessageOverSelFile and the port-page position
        // checks compare against.
        selFile.setLeft(1500);
        selFile.setTop(900);
    }

    // A name listed twice or not at all fails here, before any click is sent.
    void clickFile(const QString &name) {
        const QStringList listed = entries(selFile.FileList);
        ASSERT_EQ(listed.count(name), 1) << name.toStdString();
        const QListWidgetItem *found = selFile.FileList.item(listed.indexOf(name));
        const QPoint middle = selFile.FileList.visualItemRect(found).center();
        // A press and a release at the item's centre, sent to the viewport, stand in for a real
        // click.
        testsupport::press(selFile.FileList.viewport(), Qt::LeftButton, middle);
        testsupport::release(selFile.FileList.viewport(), Qt::LeftButton, middle);
    }

    // The message form in front, centred over the file page.
    void expectMessageOverSelFile(const QString &name) {
        const controls::Form *message = controls::Form::activeForm();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->objectName(), name);
        EXPECT_TRUE(message->isVisible());
        // For a message centred over the page at 1500, 900, its corner lands 1230 right and 1732
        // down.
        EXPECT_FLOAT_EQ(message->Left(), 1500 + 1230);
        EXPECT_FLOAT_EQ(message->Top(), 900 + 1732);
    }

    TempLoadFile files{revisionFile(GoodBlock), "QOR4A.HEX"};
    SelDev &selDev = SelDev::instance();
    SelFile &selFile = SelFile::instance();
};

// Before each new choice a file is selected and its text shown, so the checks prove that the
// choice clears both. Choosing the QOR 4710 twice shows that choosing the same device again also
// clears them.
TEST_F(FilePage, EachDeviceChoiceListsItsOwnFilesWithNothingSelectedInTheSameFolder) {
    struct Choice {
        forms::PictureButton *device;
        QStringList listed;
    };
    const Choice choices[] = {{&selDev.Corvex, CorvexFiles},
                              {&selDev.QOR4710, QOR4710Files},
                              {&selDev.QOR4710, QOR4710Files}};
    EXPECT_EQ(entries(selFile.FileList), QOR4710Files);
    for (const Choice &choice : choices) {
        // Index 1 is the second listed file, which exists for both devices.
        clickFile(selFile.FileList.List(1));
        ASSERT_FALSE(selFile.FileInfo.Text().isEmpty());
        testsupport::click(&selFile.BackButton(0));
        chooseDevice(*choice.device);
        EXPECT_EQ(entries(selFile.FileList), choice.listed);
        EXPECT_EQ(selFile.FileList.ListIndex(), -1);
        EXPECT_EQ(selFile.FileList.FileName(), QString());
        EXPECT_EQ(selFile.FileInfo.Text(), QString());
        EXPECT_EQ(selFile.FileList.Path(), QString::fromStdString(folder()));
        EXPECT_EQ(selFile.Tag(), QStringLiteral("1"));
    }
}

// The file is rewritten before each click, so the text must come from a fresh read every time.
TEST_F(FilePage, EveryClickShowsTheRevisionBlockAsTheFileHoldsItNow) {
    struct Content {
        std::string bytes;
        QString shown;
    };
    // Bytes from 128 up and bare CR or LF are shown one character per byte, with the line ends
    // kept as they are.
    const std::string latin1 = "caf\xE9\r\nline\rtwo\n\xFF\x01 end\r\n";
    const std::string tooLong(300, 'x');
    // A lower-case opening marker is still found. With no end marker, the 300 bytes after it are
    // shown cut to 204 characters, and no end marker is added.
    const Content contents[] = {
        {revisionFile(GoodBlock), GoodText},
        {revisionFile(latin1),
         QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size())) +
             QStringLiteral("<REVISION END>")},
        {"<revision>\r\n" + tooLong, QString(204, QLatin1Char('x'))},
        {revisionFile(""), QStringLiteral("<REVISION END>")},
    };
    for (const Content &content : contents) {
        files.rewrite(content.bytes);
        clickFile(QStringLiteral("QOR4A.HEX"));
        EXPECT_EQ(selFile.FileInfo.Text(), content.shown);
        EXPECT_EQ(selFile.FileList.FileName(), QStringLiteral("QOR4A.HEX"));
        EXPECT_EQ(controls::Form::activeForm(), &selFile) << "no message";
        EXPECT_FALSE(isOpen(files.path()));
    }
}

// Changing the folder drops the selected file but leaves its text, so Next has no file and must
// not pass that text on.
TEST_F(FilePage, ChangingTheFolderClearsTheSelectionKeepsTheTextAndNextFindsNoFile) {
    clickFile(QStringLiteral("QOR4A.HEX"));
    SelCom::instance().FileInfo.setText(QStringLiteral("earlier"));
    const QString sub = QString::fromStdString(folder() + "/sub");
    // Setting the folder list's path also moves the file list, as the next line expects.
    selFile.DirList.setPath(sub);
    EXPECT_EQ(selFile.FileList.Path(), sub);
    EXPECT_EQ(entries(selFile.FileList), QStringList{QStringLiteral("QOR4S.HEX")});
    EXPECT_EQ(selFile.FileList.ListIndex(), -1);
    EXPECT_EQ(selFile.FileInfo.Text(), GoodText);

    testsupport::click(&selFile.NextButton(0));
    expectMessageOverSelFile(QStringLiteral("SelFile_NoFile"));
    EXPECT_TRUE(selFile.isVisible());
    EXPECT_FALSE(SelCom::instance().isVisible());
    EXPECT_EQ(SelCom::instance().FileInfo.Text(), QStringLiteral("earlier"));
}

// A load file reached through names whose bytes are not UTF-8.
struct RawNames {
    const char *name;
    // A non-empty sub-folder is entered by double-clicking it in the folder list.
    std::string subFolder; // empty: the file stands in the folder shown
    std::string fileName;
};

void PrintTo(const RawNames &row, std::ostream *out) {
    *out << row.name;
}

class NotUtf8 : public FilePage, public testing::WithParamInterface<RawNames> {};

TEST_P(NotUtf8, TheFileIsListedCheckedAndPassedOn) {
    const RawNames &row = GetParam();
    const bool inSubFolder = !row.subFolder.empty();
    const std::string block = "Rev for " + row.fileName + "\r\n";
    if (inSubFolder) {
        fs::create_directory(folder() + "/" + row.subFolder);
    }
    files.addFile(inSubFolder ? row.subFolder + "/" + row.fileName : row.fileName,
                  revisionFile(block));
    // Read again: both were written after the lists were.
    selFile.DirList.setPath(platform::nameFromBytes(folder()));
    selFile.FileList.Refresh();
    if (inSubFolder) {
        // Folder items are matched on their end because the list shows names through shownName,
        // not as the raw string.
        const QList<QListWidgetItem *> shown = selFile.DirList.findItems(
            platform::shownName(platform::nameFromBytes(row.subFolder)), Qt::MatchEndsWith);
        ASSERT_EQ(shown.size(), 1);
        const QPoint middle = selFile.DirList.visualItemRect(shown.front()).center();
        testsupport::doubleClick({selFile.DirList.viewport(), middle});
    }
    // Converting the path back to bytes must give exactly the bytes on disk.
    EXPECT_EQ(platform::bytesOfName(selFile.FileList.Path()).toStdString(),
              inSubFolder ? folder() + "/" + row.subFolder : folder());

    clickFile(platform::nameFromBytes(row.fileName));
    // The block is converted one byte to one character, so the non-UTF-8 bytes of the file name
    // inside it survive.
    const QString passed = QString::fromLatin1(block) + QStringLiteral("<REVISION END>");
    EXPECT_EQ(controls::Form::activeForm(), &selFile) << "no message";
    EXPECT_EQ(selFile.FileInfo.Text(), passed);
    EXPECT_EQ(platform::bytesOfName(selFile.FileList.FileName()).toStdString(), row.fileName);

    testsupport::click(&selFile.NextButton(0));
    EXPECT_TRUE(SelCom::instance().isVisible());
    EXPECT_EQ(SelCom::instance().FileInfo.Text(), passed);
}

INSTANTIATE_TEST_SUITE_P(Names, NotUtf8,
                         testing::Values(RawNames{"FileName", "", "QOR4\xE9.HEX"},
                                         RawNames{"FolderName", "d\xE9", "QOR4S.HEX"},
                                         RawNames{"Both", "d\xE9", "QOR4\xE9\xE9.HEX"}),
                         [](const testing::TestParamInfo<RawNames> &row) {
                             return row.param.name;
                         });

// A listed load file that has gone bad by the time it is read.
struct Fault {
    const char *name;
    // Runs after the list has been read, so the page still shows the file by its old state.
    std::function<void(const TempLoadFile &files, const std::string &name)> spoil;
    QString message;
    // False when the fault is a permission, which root ignores.
    bool unreadableToRootToo;
};

// Only the missing revision marker gives SelFile_BadFile2. A file that is gone, is a folder or
// FIFO, or cannot be read gives SelFile_BadFile.
const Fault Faults[] = {
    {"NoRevisionMarker",
     [](const TempLoadFile &files, const std::string &name) { files.addFile(name, NoRevision); },
     QStringLiteral("SelFile_BadFile2"), true},
    {"Deleted",
     [](const TempLoadFile &files, const std::string &name) {
         fs::remove(files.folder() + "/" + name);
     },
     QStringLiteral("SelFile_BadFile"), true},
    {"ReplacedByAFolder",
     [](const TempLoadFile &files, const std::string &name) {
         fs::remove(files.folder() + "/" + name);
         fs::create_directory(files.folder() + "/" + name);
     },
     QStringLiteral("SelFile_BadFile"), true},
    {"ReplacedByAFifo",
     [](const TempLoadFile &files, const std::string &name) {
         const std::string path = files.folder() + "/" + name;
         fs::remove(path);
         // A FIFO with no writer blocks a plain open, so this also checks that the page does not
         // hang on it.
         ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
     },
     QStringLiteral("SelFile_BadFile"), true},
    {"NotReadable",
     [](const TempLoadFile &files, const std::string &name) {
         fs::permissions(files.folder() + "/" + name, fs::perms::none);
     },
     QStringLiteral("SelFile_BadFile"), false},
};

class FileFaults : public FilePage, public testing::WithParamInterface<Fault> {
protected:
    void SetUp() override {
        // Skips before the fixture builds its folder, so no files are made for a test that cannot
        // run.
        if (!GetParam().unreadableToRootToo && ::geteuid() == 0) {
            GTEST_SKIP() << "root reads every file";
        }
        FilePage::SetUp();
    }
};

TEST_P(FileFaults, AClickShowsTheMessageAndKeepsTheSelectionAndTheTextShownBefore) {
    // A good file is clicked first so there is shown text that the failing click must leave alone.
    clickFile(QStringLiteral("QOR4A.HEX"));
    GetParam().spoil(files, "qor4b.hex");
    clickFile(QStringLiteral("qor4b.hex"));
    expectMessageOverSelFile(GetParam().message);
    // The selection still moves to the bad file even though its text is not shown.
    EXPECT_EQ(selFile.FileList.ListIndex(), 1);
    EXPECT_EQ(selFile.FileList.FileName(), QStringLiteral("qor4b.hex"));
    EXPECT_EQ(selFile.FileInfo.Text(), GoodText);
    EXPECT_FALSE(isOpen(pathOf(QStringLiteral("qor4b.hex"))));
}

TEST_P(FileFaults, NextShowsTheMessageAndChangesNothing) {
    // The file is spoiled after it was selected and read, so the failure can only come from the
    // read that Next makes.
    clickFile(QStringLiteral("qor4b.hex"));
    const QString shown = selFile.FileInfo.Text();
    SelCom::instance().FileInfo.setText(QStringLiteral("earlier"));
    Program::instance().FileInfo.setText(QStringLiteral("earlier"));
    GetParam().spoil(files, "qor4b.hex");

    testsupport::click(&selFile.NextButton(0));
    expectMessageOverSelFile(GetParam().message);
    EXPECT_TRUE(selFile.isVisible());
    EXPECT_FALSE(SelCom::instance().isVisible());
    EXPECT_EQ(SelCom::instance().FileInfo.Text(), QStringLiteral("earlier"));
    EXPECT_EQ(Program::instance().FileInfo.Text(), QStringLiteral("earlier"));
    EXPECT_EQ(selFile.FileList.FileName(), QStringLiteral("qor4b.hex"));
    EXPECT_EQ(selFile.FileInfo.Text(), shown);
    EXPECT_FALSE(isOpen(pathOf(QStringLiteral("qor4b.hex"))));
}

INSTANTIATE_TEST_SUITE_P(Listed, FileFaults, testing::ValuesIn(Faults),
                         [](const testing::TestParamInfo<Fault> &row) { return row.param.name; });

// Notes whether the load file is open when the port page is shown.
class OpenAtShow : public QObject {
public:
    // The path must be given in the same form that /proc/self/fd reports it.
    explicit OpenAtShow(std::string path)
        : m_path(std::move(path)) {}
    // Stays empty until a Show event is seen, so a port page that was never shown fails the check.
    std::optional<bool> open;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Show) {
            open = isOpen(m_path);
        }
        // Returning false lets the Show event go on as normal.
        return false;
    }

private:
    std::string m_path;
};

TEST_F(FilePage, NextPassesTheBlockCutAt68OnWithTheFileOpenWhileThePortPageIsShown) {
    const std::string block = std::string(60, 'r') + "\r\n";
    // The block is 62 characters and the end marker adds 14, so 76 are shown. The cut at 68 keeps
    // the 62 block characters and the first 6 of the marker.
    files.rewrite(revisionFile(block));
    // Clicking this file raises SelFile_BadFile2 first, to show that Next leaves an earlier
    // message in place.
    files.addFile("qor4b.hex", NoRevision);
    clickFile(QStringLiteral("qor4b.hex"));
    ASSERT_TRUE(forms::SelFile_BadFile2::isLoaded());
    clickFile(QStringLiteral("QOR4A.HEX"));
    const QString shown = selFile.FileInfo.Text();
    ASSERT_EQ(shown.size(), 62 + 14);

    auto &selCom = SelCom::instance();
    OpenAtShow watch(files.path());
    selCom.installEventFilter(&watch);
    testsupport::click(&selFile.NextButton(0));
    selCom.removeEventFilter(&watch);

    const QString passed = QString::fromLatin1((block + "<REVISION END>").substr(0, 68));
    EXPECT_EQ(selCom.FileInfo.Text(), passed);
    EXPECT_EQ(Program::instance().FileInfo.Text(), passed);
    // The file is read again for Next and stays open until the port page has been shown.
    EXPECT_EQ(watch.open, true) << "still open while the port page comes up";
    EXPECT_FALSE(isOpen(files.path())) << "closed after";
    EXPECT_TRUE(selCom.isVisible());
    EXPECT_FALSE(selFile.isVisible());
    // The port page takes the file page's position.
    EXPECT_FLOAT_EQ(selCom.Left(), 1500);
    EXPECT_FLOAT_EQ(selCom.Top(), 900);
    EXPECT_TRUE(forms::SelFile_BadFile2::instance().isVisible()) << "an earlier message stays";

    // Back shows the same file page again with its selection, text and list intact.
    testsupport::click(&selCom.BackButton(0));
    EXPECT_TRUE(selFile.isVisible());
    EXPECT_EQ(selFile.FileList.FileName(), QStringLiteral("QOR4A.HEX"));
    EXPECT_EQ(selFile.FileList.ListIndex(), 0);
    EXPECT_EQ(selFile.FileInfo.Text(), shown);
    EXPECT_EQ(entries(selFile.FileList), QOR4710Files);
}

// The boxes hold one character per byte, so bytes from 128 up count one each against the
// limit of the revision block passed on.
TEST_F(FilePage, NextPassesOneCharacterPerByteWhateverItsValue) {
    std::string block;
    for (int i = 0; i < 60; ++i) {
        block += static_cast<char>(0x80 + i);
    }
    block += "\r\n";
    files.rewrite(revisionFile(block));
    clickFile(QStringLiteral("QOR4A.HEX"));
    EXPECT_EQ(selFile.FileInfo.Text(), QString::fromLatin1(block + "<REVISION END>"));

    testsupport::click(&selFile.NextButton(0));

    const QString passed = QString::fromLatin1((block + "<REVISION END>").substr(0, 68));
    EXPECT_EQ(SelCom::instance().FileInfo.Text(), passed);
    EXPECT_EQ(Program::instance().FileInfo.Text(), passed);
}

// A medium going bad under the load file: the read that fails is not the end of the file.
TEST_F(FilePage, AReadFailingPartWayIsAnUnavailableFileForAClickAndForNext) {
    clickFile(QStringLiteral("QOR4A.HEX"));
    SelCom::instance().FileInfo.setText(QStringLiteral("earlier"));
    Program::instance().FileInfo.setText(QStringLiteral("earlier"));
    const std::string path = pathOf(QStringLiteral("qor4b.hex"));
    // Within the revision block.
    const FailingReads failing(path, 20, EIO);

    clickFile(QStringLiteral("qor4b.hex"));
    expectMessageOverSelFile(QStringLiteral("SelFile_BadFile"));
    EXPECT_EQ(selFile.FileList.FileName(), QStringLiteral("qor4b.hex"));
    EXPECT_EQ(selFile.FileInfo.Text(), GoodText);
    EXPECT_FALSE(isOpen(path));
    // Unloading the first message ensures that the one checked after Next comes from Next.
    forms::SelFile_BadFile::Unload();

    testsupport::click(&selFile.NextButton(0));
    expectMessageOverSelFile(QStringLiteral("SelFile_BadFile"));
    EXPECT_TRUE(selFile.isVisible());
    EXPECT_FALSE(SelCom::instance().isVisible());
    EXPECT_EQ(SelCom::instance().FileInfo.Text(), QStringLiteral("earlier"));
    EXPECT_EQ(Program::instance().FileInfo.Text(), QStringLiteral("earlier"));
    EXPECT_EQ(selFile.FileInfo.Text(), GoodText);
    EXPECT_FALSE(isOpen(path));
}

// A drive entry whose folder cannot be read, as a stick pulled out after the list was opened.
struct BadDrive {
    const char *name;
    // Returns the entry to add to the drive list, after setting up whatever makes its folder
    // unreadable.
    std::function<std::string(const std::string &folder)> make;
    bool unreadableToRootToo;
};

class BadDrives : public FilePage, public testing::WithParamInterface<BadDrive> {
protected:
    // Gives sub its permissions back, whichever case ran, so the folder tree is left readable; the
    // error code keeps this from throwing if sub is gone.
    void TearDown() override {
        std::error_code absent;
        fs::permissions(folder() + "/sub", fs::perms::owner_all, absent);
        FilePage::TearDown();
    }
};

TEST_P(BadDrives, ChoosingItShowsTheMessageAndItsOkSetsTheDriveBack) {
    // Checked here and not in SetUp, so the fixture's folder exists for TearDown to put right.
    if (!GetParam().unreadableToRootToo && ::geteuid() == 0) {
        GTEST_SKIP() << "root reads every folder";
    }
    const QString unreadable = QString::fromStdString(GetParam().make(folder()));
    const QString shownFolder = selFile.DirList.Path();
    selFile.DiskDrive.addItem(unreadable);
    // End selects the entry just added, which changes the drive.
    QTest::keyClick(&selFile.DiskDrive, Qt::Key_End);
    ASSERT_EQ(selFile.DiskDrive.Drive(), unreadable);

    expectMessageOverSelFile(QStringLiteral("SelFile_BadDrive"));
    // A failed drive change leaves both lists on the folder they showed before.
    EXPECT_EQ(selFile.DirList.Path(), shownFolder);
    EXPECT_EQ(selFile.FileList.Path(), shownFolder);
    EXPECT_EQ(entries(selFile.FileList), QOR4710Files);

    testsupport::click(&forms::SelFile_BadDrive::instance().OKButton(0));
    EXPECT_FALSE(forms::SelFile_BadDrive::isLoaded());
    // OK resets the drive list to the entry for the drive of the folder shown, and closes the
    // message.
    EXPECT_EQ(selFile.DiskDrive.Drive(), platform::driveOfPath(shownFolder).entry);
    EXPECT_EQ(selFile.DiskDrive.currentText(), selFile.DiskDrive.Drive());
    EXPECT_EQ(selFile.DirList.Path(), shownFolder);
    EXPECT_EQ(controls::Form::activeForm(), &selFile);
}

// The cases are a path that does not exist, a path to a file, and a folder with no permissions.
const BadDrive BadDriveCases[] = {
    {"Removed", [](const std::string &folder) { return folder + "/gone"; }, true},
    {"AFile", [](const std::string &folder) { return folder + "/notes.txt"; }, true},
    {"NotReadable",
     [](const std::string &folder) {
         fs::permissions(folder + "/sub", fs::perms::none);
         return folder + "/sub";
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Entries, BadDrives, testing::ValuesIn(BadDriveCases),
                         [](const testing::TestParamInfo<BadDrive> &row) {
                             return row.param.name;
                         });

} // namespace
