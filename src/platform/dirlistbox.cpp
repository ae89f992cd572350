/*
 * Shows the current folder as an indented chain from "/" down to it, followed by its sub-folders,
 * and moves to any entry the user activates. setPath takes either a drive's entry text or a path.
 * For a drive it resumes at the folder remembered for that mount point, otherwise at the drive's
 * root. A folder is read before the list is rebuilt, so a read failure leaves the list and m_path
 * as they were. Change fires only when the path really differs.
 */
#include "platform/dirlistbox.h"

#include "platform/controllook.h"
#include "platform/drives.h"
#include "platform/error.h"

#include <QApplication>
#include <QDir>
#include <QStyle>

#include <dirent.h>

namespace platform {

namespace {

// Each item keeps its full target path here, because its text is indented and names only the last
// part.
constexpr int PathRole = Qt::UserRole;
constexpr int FolderUnreadable = 76;

// The visible sub-folders of a folder, or an error when it cannot be read.
QStringList readSubFolders(const QString &folder) {
    // opendir only checks that the folder can be read. QDir::entryList gives an empty list for an
    // unreadable folder rather than an error.
    DIR *directory = ::opendir(QFile::encodeName(folder).constData());
    if (directory == nullptr) {
        throw Error(FolderUnreadable, QStringLiteral("Path not found: %1").arg(folder));
    }
    ::closedir(directory);
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

} // namespace

// Starts in the process's working directory, or at "/" if that cannot be read. If "/" cannot be
// read either, the Error leaves the constructor.
DirListBox::DirListBox(QWidget *form, const QString &name, const TwipsRect &place, float fontPoints)
    : QListWidget(form) {
    placeControl(*this, name, place, fontPoints);
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { choose(item); });
    const QString start = QDir::currentPath();
    try {
        list(start, readSubFolders(start));
        m_path = start;
    } catch (const Error &) {
        list(QStringLiteral("/"), readSubFolders(QStringLiteral("/")));
        m_path = QStringLiteral("/");
    }
    m_lastOnDrive.insert(driveOfPath(m_path).mountPoint, m_path);
}

void DirListBox::setPath(const QString &pathOrDrive) {
    QString folder;
    const std::vector<Drive> drives = mountedDrives();
    if (const Drive *drive = driveByEntry(drives, pathOrDrive)) {
        // Forgotten until it is read again: a remembered folder that has gone fails
        // once, and the next choice of the drive starts at its root.
        folder = m_lastOnDrive.take(drive->mountPoint);
        if (folder.isEmpty()) {
            folder = drive->mountPoint;
        }
    } else {
        // A relative path is resolved against the working directory, and the result is cleaned so
        // it compares equal to m_path.
        folder = QDir::cleanPath(QDir(pathOrDrive).absolutePath());
    }
    const QStringList subFolders = readSubFolders(folder);
    list(folder, subFolders);
    m_lastOnDrive.insert(driveOfPath(folder).mountPoint, folder);
    if (folder != m_path) {
        m_path = folder;
        if (Change) {
            Change();
        }
    }
}

// For "/usr/share", the rows are "/", "usr" indented two spaces, and "share" indented four, which
// becomes current. The sub-folders follow, indented six, each with its full path as data.
void DirListBox::list(const QString &folder, const QStringList &subFolders) {
    clear();
    const QIcon open = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    QString path = QStringLiteral("/");
    int depth = 0;
    auto addEntry = [this](const QIcon &icon, const QString &text, const QString &target,
                           int indent) {
        auto *item = new QListWidgetItem(icon, QString(indent * 2, QLatin1Char(' ')) + text, this);
        item->setData(PathRole, target);
        item->setToolTip(target);
    };
    addEntry(open, path, path, depth);
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        path = QDir::cleanPath(path + QLatin1Char('/') + part);
        addEntry(open, part, path, ++depth);
    }
    // Set before the sub-folders are added, so the current row is the folder itself.
    setCurrentRow(count() - 1);
    for (const QString &sub : subFolders) {
        addEntry(closed, sub, QDir::cleanPath(folder + QLatin1Char('/') + sub), depth + 1);
    }
}

void DirListBox::choose(QListWidgetItem *item) {
    // A folder that cannot be read is simply not entered.
    attempt([&] { setPath(item->data(PathRole).toString()); });
}

} // namespace platform
