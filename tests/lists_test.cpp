#include "platform/dirlistbox.h"
#include "platform/drivelistbox.h"
#include "platform/drives.h"
#include "platform/error.h"
#include "platform/filelistbox.h"
#include "platform/listbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

void touch(const QString &path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class Lists : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        for (const char *name : {"QORC2.HEX", "qorc1.hex", "QOR4710.HEX", ".QORC0.HEX",
                                 "QORC3.HEX.bak", "notes.txt"}) {
            touch(folder.filePath(QString::fromLatin1(name)));
        }
        QDir(folder.path()).mkdir(QStringLiteral("QORC9.HEX"));
        QDir(folder.path()).mkdir(QStringLiteral("sub"));
        QDir(folder.path()).mkdir(QStringLiteral(".hidden"));
    }

    QTemporaryDir folder;
    QWidget form;
};

TEST_F(Lists, TheFileListShowsMatchingRegularVisibleFilesSortedByName) {
    platform::FileListBox files(&form, QStringLiteral("FileList"), {0, 0, 1500, 1500}, 8.25f);
    files.setPattern(QStringLiteral("QORC*.HEX"));
    files.setPath(folder.path());
    ASSERT_EQ(files.ListCount(), 2);
    EXPECT_EQ(files.List(0), QStringLiteral("qorc1.hex"));
    EXPECT_EQ(files.List(1), QStringLiteral("QORC2.HEX"));
    EXPECT_EQ(files.ListIndex(), -1);
    EXPECT_EQ(files.FileName(), QString());

    files.setPattern(QStringLiteral("QOR4*.HEX; *.TXT"));
    ASSERT_EQ(files.ListCount(), 2);
    EXPECT_EQ(files.List(0), QStringLiteral("notes.txt"));

    files.setPath(folder.filePath(QStringLiteral("gone")));
    EXPECT_EQ(files.ListCount(), 0) << "an unreadable folder lists nothing";
}

TEST_F(Lists, SelectingAFileRaisesClickAndSelectingNoneDoesNot) {
    platform::FileListBox files(&form, QStringLiteral("FileList"), {0, 0, 1500, 1500}, 8.25f);
    files.setPattern(QStringLiteral("QORC*.HEX"));
    files.setPath(folder.path());
    int clicks = 0;
    files.Click = [&] { ++clicks; };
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
    platform::DirListBox folders(&form, QStringLiteral("DirList"), {0, 0, 1500, 1500}, 8.25f);
    int changes = 0;
    folders.Change = [&] { ++changes; };
    folders.setPath(folder.path());
    EXPECT_EQ(folders.Path(), QDir::cleanPath(folder.path()));
    EXPECT_EQ(changes, 1);
    folders.setPath(folder.path());
    EXPECT_EQ(changes, 1) << "no change, no event";

    QStringList shown;
    for (int row = 0; row < folders.count(); ++row) {
        shown << folders.item(row)->text().trimmed();
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("sub")));
    EXPECT_TRUE(shown.contains(QStringLiteral("QORC9.HEX")));
    EXPECT_FALSE(shown.contains(QStringLiteral(".hidden")));

    EXPECT_THROW(folders.setPath(folder.filePath(QStringLiteral("gone"))), platform::Error);
    EXPECT_EQ(folders.Path(), QDir::cleanPath(folder.path()));
    EXPECT_EQ(changes, 1);
}

TEST_F(Lists, AFolderListSetToADriveGoesToTheFolderLastShownOnIt) {
    platform::DirListBox folders(&form, QStringLiteral("DirList"), {0, 0, 1500, 1500}, 8.25f);
    const QString sub = QDir::cleanPath(folder.filePath(QStringLiteral("sub")));
    folders.setPath(sub);
    folders.setPath(platform::driveOfPath(sub).entry);
    EXPECT_EQ(folders.Path(), sub);
}

TEST_F(Lists, ADriveWhoseLastFolderHasGoneFailsOnceThenOpensAtItsRoot) {
    platform::DirListBox folders(&form, QStringLiteral("DirList"), {0, 0, 1500, 1500}, 8.25f);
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
    platform::DriveListBox drives(&form, QStringLiteral("DiskDrive"), {0, 0, 1500, 330}, 8.25f);
    int changes = 0;
    drives.Change = [&] { ++changes; };
    drives.setDrive(folder.path());
    const QString own = platform::driveOfPath(folder.path()).entry;
    EXPECT_EQ(drives.Drive(), own);
    const int afterFirst = changes;
    drives.setDrive(folder.filePath(QStringLiteral("sub")));
    EXPECT_EQ(changes, afterFirst);
    EXPECT_TRUE(
        own.startsWith(platform::driveOfPath(folder.path()).mountPoint + QLatin1String(" [")));
}

TEST(ListBox, KeepsANumberPerEntryAndKnowsTheEntryAddedLast) {
    QWidget form;
    platform::ListBox list(&form, QStringLiteral("ComPort"), {0, 0, 1500, 1500}, 9.75f);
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
