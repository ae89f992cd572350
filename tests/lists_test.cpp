/*
 * Tests the list controls on a form: the file list, the folder list, the drive list and the plain
 * list box, plus the parsing of a mount table and of a folder of device label links. A fixture
 * fills a temporary folder with matching, non-matching, hidden and folder entries that the file
 * and folder lists are checked against. Further fixtures show the form and drive it with real
 * mouse and key events. They check that only a user's selection raises Click, exactly once for the
 * entry it ends on, and that focus changes and refills select nothing.
 */
#include "controls/dirlistbox.h"
#include "controls/drivelistbox.h"
#include "controls/filelistbox.h"
#include "controls/form.h"
#include "controls/listbox.h"
#include "platform/drives.h"
#include "platform/error.h"
#include "platform/filesystemnames.h"
#include "support/mouse.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Creates an empty file. A failed ASSERT here ends only this helper, not the calling test.
void touch(const QString &path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class Lists : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // qorc1.hex and QORC2.HEX match "QORC*.HEX" regardless of case. .QORC0.HEX is hidden,
        // QORC3.HEX.bak doesn't match, and QORC9.HEX below is a folder, so the file list must
        // leave out all three.
        for (const char *name : {"QORC2.HEX", "qorc1.hex", "QOR4710.HEX", ".QORC0.HEX",
                                 "QORC3.HEX.bak", "notes.txt"}) {
            touch(folder.filePath(QString::fromLatin1(name)));
        }
        QDir(folder.path()).mkdir(QStringLiteral("QORC9.HEX"));
        QDir(folder.path()).mkdir(QStringLiteral("sub"));
        QDir(folder.path()).mkdir(QStringLiteral(".hidden"));
    }

    QTemporaryDir folder;
    controls::Form form{QStringLiteral("Lists"), 6000, 4000};
};

// The place of a list's entry, for the mouse.
testsupport::Spot entry(QListWidget &list, int row) {
    // The centre of the row's rectangle in viewport coordinates, because the list's mouse events
    // go to its viewport.
    return {list.viewport(), list.visualItemRect(list.item(row)).center()};
}

TEST_F(Lists, TheFileListShowsMatchingRegularVisibleFilesSortedByName) {
    controls::FileListBox files(&form, QStringLiteral("FileList"), {0, 0, 1500, 1500}, 8.25f);
    files.setPattern(QStringLiteral("QORC*.HEX"));
    files.setPath(folder.path());
    // The sort ignores case, so qorc1.hex comes before QORC2.HEX. Setting a path selects nothing,
    // so ListIndex is -1 and FileName is empty.
    ASSERT_EQ(files.ListCount(), 2);
    EXPECT_EQ(files.List(0), QStringLiteral("qorc1.hex"));
    EXPECT_EQ(files.List(1), QStringLiteral("QORC2.HEX"));
    EXPECT_EQ(files.ListIndex(), -1);
    EXPECT_EQ(files.FileName(), QString());

    // Patterns are separated by "; " and also match without regard to case, so notes.txt and
    // QOR4710.HEX are listed, with notes.txt first.
    files.setPattern(QStringLiteral("QOR4*.HEX; *.TXT"));
    ASSERT_EQ(files.ListCount(), 2);
    EXPECT_EQ(files.List(0), QStringLiteral("notes.txt"));

    files.setPath(folder.filePath(QStringLiteral("gone")));
    // A missing folder empties the file list without throwing, unlike the folder list below.
    EXPECT_EQ(files.ListCount(), 0) << "an unreadable folder lists nothing";
}

TEST_F(Lists, SelectingAFileRaisesClickAndSelectingNoneDoesNot) {
    controls::FileListBox files(&form, QStringLiteral("FileList"), {0, 0, 1500, 1500}, 8.25f);
    files.setPattern(QStringLiteral("QORC*.HEX"));
    files.setPath(folder.path());
    int clicks = 0;
    files.Click = [&] { ++clicks; };
    // Each setListIndex to a row raises Click, even to the row already selected, while -1 clears
    // the selection and raises none.
    files.setListIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(files.FileName(), QStringLiteral("QORC2.HEX"));
    files.setListIndex(1);
    EXPECT_EQ(clicks, 2) << "the entry already selected too";
    files.setListIndex(-1);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(files.FileName(), QString());
}

TEST_F(Lists, TheFolderListMovesOnlyToReadableFoldersAndRaisesChangeOnAMove) {
    controls::DirListBox folders(&form, QStringLiteral("DirList"), {0, 0, 1500, 1500}, 8.25f);
    int changes = 0;
    folders.Change = [&] { ++changes; };
    folders.setPath(folder.path());
    // The path is kept in cleaned form. Change is raised only when the path actually differs.
    EXPECT_EQ(folders.Path(), QDir::cleanPath(folder.path()));
    EXPECT_EQ(changes, 1);
    folders.setPath(folder.path());
    EXPECT_EQ(changes, 1) << "no change, no event";

    QStringList shown;
    for (int row = 0; row < folders.count(); ++row) {
        // Entries carry leading spaces, so they are trimmed before comparing. Hidden folders must
        // not appear.
        shown << folders.item(row)->text().trimmed();
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("sub")));
    EXPECT_TRUE(shown.contains(QStringLiteral("QORC9.HEX")));
    EXPECT_FALSE(shown.contains(QStringLiteral(".hidden")));

    // A missing folder throws platform::Error and leaves both the path and the Change count as
    // they were.
    EXPECT_THROW(folders.setPath(folder.filePath(QStringLiteral("gone"))), platform::Error);
    EXPECT_EQ(folders.Path(), QDir::cleanPath(folder.path()));
    EXPECT_EQ(changes, 1);
}

TEST_F(Lists, ADoubleClickOnASubFolderMovesIntoIt) {
    controls::DirListBox folders(&form, QStringLiteral("DirList"), {0, 0, 3000, 3000}, 8.25f);
    // The path is set before the Change handler is attached and the form is shown, so the only
    // Change counted is the one from the double click.
    folders.setPath(folder.path());
    form.Show();
    int changes = 0;
    folders.Change = [&] { ++changes; };
    const QList<QListWidgetItem *> sub =
        folders.findItems(QStringLiteral("sub"), Qt::MatchEndsWith);
    ASSERT_EQ(sub.size(), 1);
    testsupport::doubleClick(entry(folders, folders.row(sub.front())));
    EXPECT_EQ(folders.Path(), QDir::cleanPath(folder.filePath(QStringLiteral("sub"))));
    EXPECT_EQ(changes, 1);
}

// A link counts as what it leads to; a dangling one and a named pipe as neither list's.
TEST_F(Lists, ALinkIsListedAsWhatItLeadsTo) {
    struct Row {
        const char *name;
        // The link's target; none for a named pipe.
        const char *target;
        bool folder;
        bool file;
    };
    // QORC5 links to a file and belongs in the file list. QORC6 links to a folder and belongs only
    // in the folder list. QORC7 dangles and QORC8 is a named pipe, so they belong in neither.
    const Row rows[] = {{"QORC5.HEX", "QORC2.HEX", false, true},
                        {"QORC6.HEX", "sub", true, false},
                        {"QORC7.HEX", "gone", false, false},
                        {"QORC8.HEX", nullptr, false, false}};
    for (const Row &row : rows) {
        const QString path = folder.filePath(QString::fromLatin1(row.name));
        if (row.target != nullptr) {
            // A relative link target is resolved against the link's own folder, so these targets
            // name entries of the temporary folder.
            ASSERT_TRUE(QFile::link(QString::fromLatin1(row.target), path));
        } else {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
    }
    controls::FileListBox files(&form, QStringLiteral("FileList"), {0, 0, 1500, 1500}, 8.25f);
    files.setPattern(QStringLiteral("QORC*.HEX"));
    files.setPath(folder.path());
    controls::DirListBox folders(&form, QStringLiteral("DirList"), {0, 0, 1500, 1500}, 8.25f);
    folders.setPath(folder.path());
    for (const Row &row : rows) {
        const QString name = QString::fromLatin1(row.name);
        EXPECT_EQ(!files.findItems(name, Qt::MatchExactly).empty(), row.file) << row.name;
        // Folder entries are matched as a space followed by the name, which fits the indented text
        // they carry.
        EXPECT_EQ(!folders.findItems(QStringLiteral(" ") + name, Qt::MatchEndsWith).empty(),
                  row.folder)
            << row.name;
    }
    // The link QORC5.HEX to QORC2.HEX counts as a file.
    EXPECT_EQ(files.ListCount(), 3) << "qorc1.hex, QORC2.HEX and the link to it";
}

// Names whose bytes are not UTF-8, as a stick written on another system may hold.
TEST_F(Lists, NamesThatAreNotUtf8AreShownReadableAndKeepTheirBytes) {
    // The root's bytes are taken as a std::string so that names holding the raw byte 0xE9 can be
    // built and created with plain system calls.
    const std::string root = platform::bytesOfName(folder.path()).toStdString();
    const std::string sub = root + "/d\xE9";
    ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    for (const std::string &file : {root + "/QOR4\xE9.HEX", sub + "/QOR4S.HEX"}) {
        ASSERT_TRUE(std::ofstream(file).good()) << file;
    }
    controls::FileListBox files(&form, QStringLiteral("FileList"), {0, 0, 1500, 1500}, 8.25f);
    files.setPattern(QStringLiteral("QOR4*.HEX"));
    files.setPath(folder.path());
    ASSERT_EQ(files.ListCount(), 2);
    EXPECT_EQ(files.item(0)->text(), QStringLiteral("QOR4710.HEX"));
    // The entry shows U+FFFD in place of 0xE9, but FileName still gives the name's original bytes.
    EXPECT_EQ(files.item(1)->text(), QStringLiteral("QOR4\uFFFD.HEX"));
    files.setListIndex(1);
    EXPECT_EQ(platform::bytesOfName(files.FileName()), "QOR4\xE9.HEX");

    controls::DirListBox folders(&form, QStringLiteral("DirList"), {0, 0, 3000, 3000}, 8.25f);
    folders.setPath(folder.path());
    form.Show();
    const QList<QListWidgetItem *> shown =
        folders.findItems(QStringLiteral("d\uFFFD"), Qt::MatchEndsWith);
    ASSERT_EQ(shown.size(), 1);
    testsupport::doubleClick(entry(folders, folders.row(shown.front())));
    EXPECT_EQ(platform::bytesOfName(folders.Path()).toStdString(), sub);
    EXPECT_EQ(folders.currentItem()->text().trimmed(), QStringLiteral("d\uFFFD"));

    // The file list set to the folder list's path must read that folder with its byte intact and
    // find its one file.
    files.setPath(folders.Path());
    ASSERT_EQ(files.ListCount(), 1);
    EXPECT_EQ(files.List(0), QStringLiteral("QOR4S.HEX"));
}

TEST_F(Lists, AFolderListSetToADriveGoesToTheFolderLastShownOnIt) {
    controls::DirListBox folders(&form, QStringLiteral("DirList"), {0, 0, 1500, 1500}, 8.25f);
    const QString sub = QDir::cleanPath(folder.filePath(QStringLiteral("sub")));
    folders.setPath(sub);
    // Giving setPath a drive's entry string goes back to the last folder shown on that drive, not
    // to the drive's root.
    folders.setPath(platform::driveOfPath(sub).entry);
    EXPECT_EQ(folders.Path(), sub);
}

// With the remembered folder removed, the first move to the drive throws and keeps the old path.
// The second opens at the drive's mount point.
TEST_F(Lists, ADriveWhoseLastFolderHasGoneFailsOnceThenOpensAtItsRoot) {
    controls::DirListBox folders(&form, QStringLiteral("DirList"), {0, 0, 1500, 1500}, 8.25f);
    const QString sub = QDir::cleanPath(folder.filePath(QStringLiteral("sub")));
    folders.setPath(sub);
    ASSERT_TRUE(QDir(sub).removeRecursively());
    const platform::Drive drive = platform::driveOfPath(sub);
    EXPECT_THROW(folders.setPath(drive.entry), platform::Error);
    EXPECT_EQ(folders.Path(), sub);
    folders.setPath(drive.entry);
    EXPECT_EQ(folders.Path(), drive.mountPoint);
}

TEST_F(Lists, TheDriveListTakesThePathsDriveAndRaisesChangeOnlyWhenItChanges) {
    controls::DriveListBox drives(&form, QStringLiteral("DiskDrive"), {0, 0, 1500, 330}, 8.25f);
    int changes = 0;
    drives.Change = [&] { ++changes; };
    // setDrive takes any path and picks the drive it lies on. A second path on the same drive
    // raises no further Change.
    drives.setDrive(folder.path());
    const QString own = platform::driveOfPath(folder.path()).entry;
    EXPECT_EQ(drives.Drive(), own);
    const int afterFirst = changes;
    drives.setDrive(folder.filePath(QStringLiteral("sub")));
    EXPECT_EQ(changes, afterFirst);
    EXPECT_TRUE(
        own.startsWith(platform::driveOfPath(folder.path()).mountPoint + QLatin1String(" [")));
}

// A shown form with a port list and a file list, in this order of the
// keyboard, after a control that holds the focus first.
class OnAForm : public Lists {
public:
    using Lists::form;

    // Each port row holds its port number as item data. The file list is given no pattern, so it
    // lists the five regular visible files. The start control gets a strong focus policy so it can
    // hold the focus, and that focus is set only after the window is active.
    void SetUp() override {
        Lists::SetUp();
        for (int port : {3, 12}) {
            ports.AddItem(QStringLiteral("Com:%1").arg(port, 4));
            ports.setItemData(ports.NewIndex(), port);
        }
        files.setPath(folder.path());
        files.Click = [this] { clicked.push_back(files.FileName().toStdString()); };
        start.setFocusPolicy(Qt::StrongFocus);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        start.setFocus();
    }

    // Tab from the start until the list has the focus.
    void tabInto(QListWidget &list) {
        // Start, ports and files are in that tab order, so at most three tabs reach either list.
        for (int tabs = 0; tabs < 3 && !list.hasFocus(); ++tabs) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_TRUE(list.hasFocus());
    }

    // The list gets the focus while another window is active, as when a
    // message form stands over its page, and that window then goes.
    void reactivate(QListWidget &list) {
        controls::Form cover(QStringLiteral("Cover"), 1500, 1500);
        cover.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&cover));
        list.setFocus();
        // While another window is active, setFocus does not give the list the focus. The list must
        // get it only once the cover hides and the form is active again.
        ASSERT_FALSE(list.hasFocus());
        cover.Hide();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        ASSERT_TRUE(list.hasFocus());
    }

    // The form goes and another window takes its place, until the form is
    // shown again: as BACK and a device choice do to the file page.
    void leaveAndReturn(const std::function<void()> &meanwhile) {
        controls::Form other(QStringLiteral("Other"), 1500, 1500);
        // The form is hidden before the other window shows, and shown again before that window
        // hides, so focus returns to the form.
        form.Hide();
        other.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        meanwhile();
        form.Show();
        other.Hide();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Constructed in this order, which is the order the Tab key moves through them.
    QWidget start{&form};
    controls::ListBox ports{&form, QStringLiteral("ComPort"), {0, 300, 2000, 1500}, 9.75f};
    controls::FileListBox files{&form, QStringLiteral("FileList"), {3000, 300, 2500, 2000}, 8.25f};
    // The file name at each Click.
    std::vector<std::string> clicked;
};

// A way the lists get the focus or refill, and the file names Click must have reported afterwards.
struct Unselected {
    const char *name;
    std::function<void(OnAForm &)> happen;
    std::vector<std::string> clicked;
};

void PrintTo(const Unselected &selection, std::ostream *out) {
    *out << selection.name;
}

class NothingSelectsButTheUser : public OnAForm, public testing::WithParamInterface<Unselected> {};

// Afterwards neither list may have a selection, and only the file name of a real click may have
// been reported.
TEST_P(NothingSelectsButTheUser, AndOnlyTheUsersSelectionRaisesClick) {
    GetParam().happen(*this);
    EXPECT_EQ(ports.ListIndex(), -1);
    EXPECT_EQ(files.ListIndex(), -1);
    EXPECT_EQ(files.FileName(), QString());
    EXPECT_EQ(clicked, GetParam().clicked);
}

INSTANTIATE_TEST_SUITE_P(
    FocusAndRefill, NothingSelectsButTheUser,
    testing::Values(
        Unselected{"TabIntoThePortList", [](OnAForm &test) { test.tabInto(test.ports); }, {}},
        Unselected{"TabIntoTheFileList", [](OnAForm &test) { test.tabInto(test.files); }, {}},
        Unselected{"ReactivateThePortList", [](OnAForm &test) { test.reactivate(test.ports); }, {}},
        Unselected{"ReactivateTheFileList", [](OnAForm &test) { test.reactivate(test.files); }, {}},
        // As choosing the other device after BACK does to the file page.
        Unselected{"ClickAFileThenRefillAndShowAgain",
                   [](OnAForm &test) {
                       // The click selects QOR4710.HEX and raises Click once. The refill while the
                       // form is hidden must clear that selection without another Click, and focus
                       // must come back to the file list.
                       testsupport::click(entry(test.files, 1));
                       test.leaveAndReturn(
                           [&] { test.files.setPattern(QStringLiteral("QOR4*.HEX")); });
                       ASSERT_TRUE(test.files.hasFocus());
                   },
                   {"QOR4710.HEX"}}),
    [](const testing::TestParamInfo<Unselected> &selection) { return selection.param.name; });

// A mouse or key gesture on the shown file list, and the file names Click must report in order.
struct Gesture {
    const char *name;
    std::function<void(OnAForm &)> make;
    std::vector<std::string> clicked;
};

void PrintTo(const Gesture &gesture, std::ostream *out) {
    *out << gesture.name;
}

class EveryClickOnAFile : public OnAForm, public testing::WithParamInterface<Gesture> {};

TEST_P(EveryClickOnAFile, RaisesClickOnceForTheEntryTheSelectionEndsOn) {
    GetParam().make(*this);
    EXPECT_EQ(clicked, GetParam().clicked);
}

// Presses at `from`, moves over each row in `across` and releases on the last one, so `across`
// must not be empty.
void drag(OnAForm &test, testsupport::Spot from, std::vector<int> across) {
    testsupport::press(from.widget, Qt::LeftButton, from.position);
    for (int row : across) {
        const testsupport::Spot over = entry(test.files, row);
        testsupport::moveTo(over.widget, over.position);
    }
    const testsupport::Spot to = entry(test.files, across.back());
    testsupport::release(to.widget, Qt::LeftButton, to.position);
}

// The listed files: notes.txt, QOR4710.HEX, qorc1.hex, QORC2.HEX, QORC3.HEX.bak.
INSTANTIATE_TEST_SUITE_P(
    Gestures, EveryClickOnAFile,
    testing::Values(Gesture{"ClickTwoEntries",
                            [](OnAForm &test) {
                                // Each click on a different entry raises one Click.
                                testsupport::click(entry(test.files, 2));
                                testsupport::click(entry(test.files, 0));
                            },
                            {"qorc1.hex", "notes.txt"}},
                    Gesture{"ClickTheSelectedEntryAgain",
                            [](OnAForm &test) {
                                testsupport::click(entry(test.files, 1));
                                testsupport::click(entry(test.files, 1));
                            },
                            {"QOR4710.HEX", "QOR4710.HEX"}},
                    Gesture{"AnyButtonClicks",
                            [](OnAForm &test) {
                                // Right and middle buttons select just as the left does.
                                testsupport::click(entry(test.files, 1), Qt::RightButton);
                                testsupport::click(entry(test.files, 3), Qt::MiddleButton);
                            },
                            {"QOR4710.HEX", "QORC2.HEX"}},
                    Gesture{"DoubleClickAnEntry",
                            [](OnAForm &test) { testsupport::doubleClick(entry(test.files, 3)); },
                            {"QORC2.HEX", "QORC2.HEX"}},
                    Gesture{"DragAcrossThenClickWhereItEnded",
                            [](OnAForm &test) {
                                // The drag reports only where it ends, QORC2.HEX, and the click on
                                // that same entry reports it again.
                                drag(test, entry(test.files, 0), {1, 2, 3});
                                testsupport::click(entry(test.files, 3));
                            },
                            {"QORC2.HEX", "QORC2.HEX"}},
                    Gesture{"DragThenClickAnother",
                            [](OnAForm &test) {
                                // A drag from QORC3.HEX.bak that ends on QORC2.HEX reports
                                // QORC2.HEX. The click back on QORC3.HEX.bak then reports that
                                // entry.
                                drag(test, entry(test.files, 4), {3});
                                testsupport::click(entry(test.files, 4));
                            },
                            {"QORC2.HEX", "QORC3.HEX.bak"}},
                    Gesture{"PressBelowTheEntriesAndDragOntoOne",
                            [](OnAForm &test) {
                                QWidget *area = test.files.viewport();
                                // The press lands 3 pixels above the viewport's bottom, below the
                                // five entries, so it selects nothing. Only the entry the drag is
                                // released on is reported.
                                drag(test, {area, {5, area->height() - 3}}, {1});
                            },
                            {"QOR4710.HEX"}},
                    Gesture{"ClickThenArrowDown",
                            [](OnAForm &test) {
                                testsupport::click(entry(test.files, 1));
                                // The arrow key moves the selection to the next entry and raises
                                // Click for it.
                                QTest::keyClick(&test.files, Qt::Key_Down);
                            },
                            {"QOR4710.HEX", "qorc1.hex"}},
                    Gesture{"TabThenSpaceSelectsTheEntryWithTheFocus",
                            [](OnAForm &test) {
                                test.tabInto(test.files);
                                // Tabbing in selects nothing. Space selects the entry holding the
                                // focus, the first one, notes.txt.
                                QTest::keyClick(&test.files, Qt::Key_Space);
                            },
                            {"notes.txt"}}),
    [](const testing::TestParamInfo<Gesture> &gesture) { return gesture.param.name; });

// Mount table text in the format of /proc/self/mountinfo, and the drive entries expected from it,
// in order.
struct MountTable {
    const char *name;
    const char *mountInfo;
    std::vector<QString> entries;
};

void PrintTo(const MountTable &table, std::ostream *out) {
    *out << table.name;
}

class TheDrivesOfAMountTable : public testing::TestWithParam<MountTable> {};

TEST_P(TheDrivesOfAMountTable, AreItsFileSystemsWithTheirLabels) {
    // Whatever the label is asked of gets followed by the caller, so it must lie in /dev.
    const auto labelOf = [](const QString &device) {
        // The source passed to the label lookup must already be cleaned and must lie under /dev/.
        // Only /dev/sdb1 and /dev/sdc1 have labels here.
        EXPECT_TRUE(device.startsWith(QLatin1String("/dev/")) && QDir::cleanPath(device) == device)
            << device.toStdString();
        return device == QLatin1String("/dev/sdb1")   ? QStringLiteral("USB KEY")
               : device == QLatin1String("/dev/sdc1") ? QStringLiteral("STICK")
                                                      : QString();
    };
    std::vector<QString> entries;
    for (const platform::Drive &drive :
         platform::drivesInMountTable(QByteArray(GetParam().mountInfo), labelOf)) {
        EXPECT_TRUE(drive.entry.startsWith(drive.mountPoint + QLatin1String(" [")));
        entries.push_back(drive.entry);
    }
    EXPECT_EQ(entries, GetParam().entries);
}

// The expected entries come out sorted by mount point. Octal escapes such as \040 and \134 are
// decoded, while \x20 and \9 stay as written. Pseudo and system file systems are left out, but
// /run/media and /runner are kept. On a reused mount point the later line wins. Lines that are
// blank, lack the "-" separator or lack a source are skipped. A source that cleans to a path
// outside /dev, such as /dev/.., is shown as written without a label lookup, and
// /dev/./disk/../sdb1 cleans to /dev/sdb1 and so gets its label.
INSTANTIATE_TEST_SUITE_P(
    Tables, TheDrivesOfAMountTable,
    testing::Values(
        MountTable{
            "ALabelOrElseTheDevice",
            "90 28 8:17 / /media/tech/USBKEY rw,nosuid shared:50 - vfat /dev/sdb1 rw\n"
            "28 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n",
            {QStringLiteral("/ [/dev/sda1]"), QStringLiteral("/media/tech/USBKEY [USB KEY]")}},
        MountTable{"OctalEscapesInNames",
                   "91 28 8:33 / /media/tech/MY\\040STICK rw - exfat /dev/sdc1 rw\n"
                   "92 28 0:50 / /mnt/a\\134b\\011c\\0124 rw - cifs //nas/my\\040share rw\n"
                   "93 28 0:51 / /mnt/\\x20\\9 rw - tmpfs tmpfs rw\n",
                   {QStringLiteral("/media/tech/MY STICK [STICK]"),
                    QStringLiteral("/mnt/\\x20\\9 [tmpfs]"),
                    QStringLiteral("/mnt/a\\b\tc\n4 [//nas/my share]")}},
        MountTable{"PseudoFileSystemsWherever",
                   "40 28 0:40 / /net rw - autofs /etc/auto.net rw\n"
                   "41 28 0:41 / /mnt/cgroup rw - cgroup2 cgroup2 rw\n"
                   "42 28 0:42 / /srv/bin rw - binfmt_misc binfmt_misc rw\n"
                   "43 28 8:2 / /home rw - ext4 /dev/sda2 rw\n",
                   {QStringLiteral("/home [/dev/sda2]")}},
        MountTable{
            "SystemMountsButRemovableMediaUnderRunMedia",
            "22 28 0:21 / /proc rw - proc proc rw\n"
            "23 28 0:22 / /sys rw - sysfs sysfs rw\n"
            "32 23 0:29 / /sys/fs/cgroup rw - tmpfs tmpfs rw\n"
            "26 24 0:24 / /dev/shm rw - tmpfs tmpfs rw\n"
            "50 28 0:25 / /run rw - tmpfs tmpfs rw\n"
            "51 50 0:26 / /run/user/1000 rw - tmpfs tmpfs rw\n"
            "52 51 0:27 / /run/user/1000/doc rw - fuse.portal portal rw\n"
            "53 50 8:33 / /run/media/tech/STICK rw - vfat /dev/sdc1 rw\n"
            "54 28 0:28 / /runner rw - tmpfs tmpfs rw\n",
            {QStringLiteral("/run/media/tech/STICK [STICK]"), QStringLiteral("/runner [tmpfs]")}},
        MountTable{
            "TheLaterOfTwoMountsOnOnePoint",
            "60 28 0:60 / /mnt/share rw - nfs nas:/old rw\n"
            "61 28 8:3 / /misc rw - autofs /etc/auto.misc rw\n"
            "62 60 0:62 / /mnt/share rw - fuse.sshfs tech@laptop: rw\n"
            "63 61 8:3 / /misc rw - ext4 /dev/sda3 rw\n",
            {QStringLiteral("/misc [/dev/sda3]"), QStringLiteral("/mnt/share [tech@laptop:]")}},
        MountTable{"OptionalFieldsAndLinesThatAreNotMounts",
                   "70 28 8:4 / /data rw shared:7 master:3 propagate_from:2 - xfs /dev/sda4 rw\n"
                   "\n"
                   "71 28 8:5 / /broken rw - ext4\n"
                   "72 28 8:6 / /nodash rw ext4 /dev/sda6 rw\n",
                   {QStringLiteral("/data [/dev/sda4]")}},
        MountTable{"SourcesFollowedOnlyInsideDev",
                   "80 28 0:80 / /mnt/src rw - tmpfs /dev/../mnt/gone/x rw\n"
                   "81 28 0:81 / /mnt/up rw - fuse.user /dev/sdb1/../../mnt/gone rw\n"
                   "82 28 8:17 / /media/key rw - vfat /dev/./disk/../sdb1 rw\n"
                   "83 28 0:83 / /mnt/dev rw - tmpfs /dev/.. rw\n",
                   {QStringLiteral("/media/key [USB KEY]"), QStringLiteral("/mnt/dev [/dev/..]"),
                    QStringLiteral("/mnt/src [/dev/../mnt/gone/x]"),
                    QStringLiteral("/mnt/up [/dev/sdb1/../../mnt/gone]")}}),
    [](const testing::TestParamInfo<MountTable> &table) { return table.param.name; });

// Each key is the link's target, with a relative target resolved against the links' folder, and
// each value is the link's name with its \x escapes decoded. The malformed \xZZ stays as written,
// and a plain file is ignored. A missing folder gives an empty result.
TEST(DeviceLabels, AreTheLinksNamesByTheDevicesTheyPointTo) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("by-label")));
    const QString links = folder.filePath(QStringLiteral("by-label"));
    ASSERT_TRUE(QFile::link(QStringLiteral("../sdb1"), links + QStringLiteral("/USB\\x20KEY")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/dm-0"), links + QStringLiteral("/CRYPT")));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("/dev/sdc1"), links + QStringLiteral("/\\xc3\\xa9T\\x5c\\xZZ")));
    touch(links + QStringLiteral("/NOTALINK"));

    const QHash<QString, QString> labels = platform::deviceLabels(links);
    EXPECT_EQ(labels, (QHash<QString, QString>{
                          {folder.filePath(QStringLiteral("sdb1")), QStringLiteral("USB KEY")},
                          {QStringLiteral("/dev/dm-0"), QStringLiteral("CRYPT")},
                          {QStringLiteral("/dev/sdc1"), QStringLiteral("\u00e9T\\\\xZZ")}}));
    EXPECT_TRUE(platform::deviceLabels(folder.filePath(QStringLiteral("gone"))).isEmpty());
}

// AddItem appends without selecting. NewIndex is the row added last, and ItemData holds one number
// per row and throws past the end. Clear empties the list and sets ListIndex and NewIndex back to
// -1.
TEST(ListBox, KeepsANumberPerEntryAndKnowsTheEntryAddedLast) {
    QWidget form;
    controls::ListBox list(&form, QStringLiteral("ComPort"), {0, 0, 1500, 1500}, 9.75f);
    EXPECT_EQ(list.ListIndex(), -1);
    for (int port : {3, 12}) {
        list.AddItem(QStringLiteral("Com:%1").arg(port, 4));
        list.setItemData(list.NewIndex(), port);
    }
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.NewIndex(), 1);
    EXPECT_EQ(list.ItemData(0), 3);
    EXPECT_EQ(list.ItemData(1), 12);
    EXPECT_EQ(list.ListIndex(), -1) << "adding selects nothing";
    list.setListIndex(1);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_THROW(list.ItemData(2), platform::Error);
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.NewIndex(), -1);
}

} // namespace
