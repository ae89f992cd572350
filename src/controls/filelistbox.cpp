/*
 * Lists the files of a folder whose shown names match a FileMask built from the pattern. Each
 * item's text is the shown name, and the file system's name is kept in its NameRole data. Setting
 * Path or Pattern rebuilds the list through Refresh, which leaves nothing selected and raises
 * nothing. Click is raised at once for a keyboard change of selection, and for mouse work once, at
 * the release of the last button, tracked by m_pressed and m_clickDue.
 */
#include "controls/filelistbox.h"

#include "controls/controllook.h"
#include "platform/filesystemnames.h"
#include "platform/folderentries.h"

#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace controls {

namespace {

constexpr int NameRole = Qt::UserRole;

// Turns one mask into a whole-name pattern: "*" becomes ".*", "?" becomes ".", and every other
// character is escaped, so "a?.t*" matches "aB.txt" but not "xaB.txt".
QRegularExpression maskExpression(const QString &mask) {
    QString expression;
    for (const QChar c : mask) {
        if (c == QLatin1Char('*')) {
            expression += QStringLiteral(".*");
        } else if (c == QLatin1Char('?')) {
            expression += QLatin1Char('.');
        } else {
            expression += QRegularExpression::escape(QString(c));
        }
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

FileMask::FileMask(const QString &pattern) {
    // Empty pieces are skipped, so a pattern of "" or ";" gives no masks and matches no name.
    const QStringList masks = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &mask : masks) {
        m_masks.push_back(maskExpression(mask.trimmed()));
    }
}

bool FileMask::matches(const QString &name) const {
    return std::any_of(m_masks.begin(), m_masks.end(),
                       [&](const QRegularExpression &mask) { return mask.match(name).hasMatch(); });
}

FileListBox::FileListBox(QWidget *form, const QString &name, const TwipsRect &place,
                         float fontPoints)
    : QListWidget(form)
    , m_path(platform::currentFolder())
    , m_pattern(QStringLiteral("*.*")) {
    placeControl(*this, name, place, fontPoints);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A change during a press is held for the release; otherwise Click is raised at once, unless
    // the selection became empty.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_pressed) {
            m_clickDue = true;
        } else if (ListIndex() >= 0) {
            raiseClick();
        }
    });
    Refresh();
}

void FileListBox::setPath(const QString &folder) {
    m_path = folder;
    Refresh();
}

void FileListBox::setPattern(const QString &pattern) {
    m_pattern = pattern;
    Refresh();
}

QString FileListBox::FileName() const {
    return List(ListIndex());
}

void FileListBox::setListIndex(int index) {
    {
        // Selecting with signals blocked keeps itemSelectionChanged from raising a second Click.
        QSignalBlocker quiet(this);
        selectRow(*this, index);
    }
    if (ListIndex() >= 0) {
        raiseClick();
    }
}

QString FileListBox::List(int index) const {
    const QListWidgetItem *entry = item(index);
    return entry == nullptr ? QString() : entry->data(NameRole).toString();
}

void FileListBox::Refresh() {
    const FileMask mask(m_pattern);
    QSignalBlocker quiet(this);
    clear();
    const std::vector<platform::FolderEntry> files =
        platform::readFolder(m_path, platform::EntryKind::RegularFile, [&](const QString &shown) {
            return mask.matches(shown);
        }).value_or(std::vector<platform::FolderEntry>());
    for (const platform::FolderEntry &file : files) {
        auto *entry = new QListWidgetItem(file.shown, this);
        entry->setData(NameRole, file.name);
    }
    // Refresh leaves no entry selected and no current row.
    setCurrentRow(-1);
}

void FileListBox::mousePressEvent(QMouseEvent *event) {
    notePress(event->position());
    QListWidget::mousePressEvent(event);
}

// The second press of a quick double click.
void FileListBox::mouseDoubleClickEvent(QMouseEvent *event) {
    notePress(event->position());
    QListWidget::mouseDoubleClickEvent(event);
}

void FileListBox::notePress(QPointF position) {
    m_pressed = true;
    // A press on blank space owes no Click unless the selection then changes.
    if (itemAt(position.toPoint()) != nullptr) {
        m_clickDue = true;
    }
}

void FileListBox::mouseReleaseEvent(QMouseEvent *event) {
    QListWidget::mouseReleaseEvent(event);
    // Only the release of the last button held ends the press.
    if (event->buttons() != Qt::NoButton || !m_pressed) {
        return;
    }
    m_pressed = false;
    // The flag is cleared even when nothing is selected, so an old press never raises Click later.
    if (std::exchange(m_clickDue, false) && ListIndex() >= 0) {
        raiseClick();
    }
}

void FileListBox::raiseClick() {
    if (Click) {
        Click();
    }
}

} // namespace controls
