/*
 * A folder list box shows the chain from "/" down to the current folder as open entries, followed
 * by that folder's visible sub-folders one step deeper. Every entry stores its full path under
 * PathRole, and activating an entry passes that path to setPath. The box remembers the last folder
 * listed on each drive's mount point, so choosing the drive returns to it. A folder that cannot be
 * read raises a platform::Error with the PathNotFound code.
 */
#include "controls/dirlistbox.h"

#include "controls/controllook.h"
#include "platform/drives.h"
#include "platform/error.h"
#include "platform/filesystemnames.h"

#include <QApplication>
#include <QDir>
#include <QStyle>

#include <optional>
#include <utility>

namespace controls {

namespace {

constexpr int PathRole = Qt::UserRole;

// The visible sub-folders of a folder, or an error when it cannot be read.
std::vector<platform::FolderEntry> readSubFolders(const QString &folder) {
    std::optional<std::vector<platform::FolderEntry>> subFolders =
        platform::readFolder(folder, platform::EntryKind::Folder);
    if (!subFolders) {
        throw platform::Error(
            platform::errors::PathNotFound,
            QStringLiteral("Path not found: %1").arg(platform::shownName(folder)));
    }
    return std::move(*subFolders);
}

} // namespace

DirListBox::DirListBox(QWidget *form, const QString &name, const TwipsRect &place, float fontPoints)
    : QListWidget(form) {
    placeControl(*this, name, place, fontPoints);
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { choose(item); });
    // The box starts at the current folder and falls back to "/" if that folder cannot be read; an
    // error reading "/" leaves the constructor.
    const QString start = platform::currentFolder();
    try {
        list(start, readSubFolders(start));
        m_path = start;
    } catch (const platform::Error &) {
        list(QStringLiteral("/"), readSubFolders(QStringLiteral("/")));
        m_path = QStringLiteral("/");
    }
    m_lastOnDrive.insert(platform::driveOfPath(m_path).mountPoint, m_path);
}

void DirListBox::setPath(const QString &pathOrDrive) {
    QString folder;
    const std::vector<platform::Drive> drives = platform::mountedDrives();
    // The entry is first matched against the mounted drives; anything that is not a drive is made
    // absolute.
    if (const platform::Drive *drive = platform::driveByEntry(drives, pathOrDrive)) {
        // Forgotten until it is read again: a remembered folder that has gone fails
        // once, and the next choice of the drive starts at its root.
        folder = m_lastOnDrive.take(drive->mountPoint);
        if (folder.isEmpty()) {
            folder = drive->mountPoint;
        }
    } else {
        folder = platform::absoluteName(pathOrDrive);
    }
    // The read throws before the list or the path changes, so a failed call leaves the box as it
    // was, apart from the drive's remembered folder, which is already taken.
    const std::vector<platform::FolderEntry> subFolders = readSubFolders(folder);
    list(folder, subFolders);
    m_lastOnDrive.insert(platform::driveOfPath(folder, drives).mountPoint, folder);
    // Change fires only when the folder differs, so choosing the current folder again just
    // refreshes the list.
    if (folder != m_path) {
        m_path = folder;
        if (Change) {
            Change();
        }
    }
}

void DirListBox::list(const QString &folder, const std::vector<platform::FolderEntry> &subFolders) {
    clear();
    const QIcon open = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    // For "/a/b" the entries are "/" with no indent, "a" with two spaces and "b" with four, then
    // b's sub-folders with six.
    QString path = QStringLiteral("/");
    int depth = 0;
    auto addEntry = [this](const QIcon &icon, const QString &name, const QString &target,
                           int indent) {
        auto *item = new QListWidgetItem(
            icon, QString(indent * 2, QLatin1Char(' ')) + platform::shownName(name), this);
        item->setData(PathRole, target);
        item->setToolTip(platform::shownName(target));
    };
    addEntry(open, path, path, depth);
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // cleanPath folds the doubled slash that "/" + "/" + part would give.
        path = QDir::cleanPath(path + QLatin1Char('/') + part);
        addEntry(open, part, path, ++depth);
    }
    // The selection is set before the sub-folders are added, so it marks the current folder, which
    // is the last entry of the chain.
    setCurrentRow(count() - 1);
    for (const platform::FolderEntry &sub : subFolders) {
        addEntry(closed, sub.name, QDir::cleanPath(folder + QLatin1Char('/') + sub.name),
                 depth + 1);
    }
}

void DirListBox::choose(QListWidgetItem *item) {
    // A folder that cannot be read is simply not entered.
    platform::attempt([&] { setPath(item->data(PathRole).toString()); });
}

} // namespace controls
