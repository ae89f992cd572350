/*
 * Keeps a combo box of the mounted drives with one chosen entry in m_drive, which the constructor
 * takes from the drive of the current folder. fill rebuilds the items from platform::mountedDrives
 * each time the popup opens, and adds the chosen entry back if that list lacks it. Both a pick by
 * the user and a call to setDrive update m_drive, and they raise Change only when the entry
 * differs from the one already chosen.
 */
#include "controls/drivelistbox.h"

#include "controls/controllook.h"
#include "platform/filesystemnames.h"

namespace controls {

DriveListBox::DriveListBox(QWidget *form, const QString &name, const TwipsRect &place,
                           float fontPoints)
    : QComboBox(form) {
    placeControl(*this, name, place, fontPoints);
    // Known before the first fill, so that the list holds it even where it is not a listed mount.
    m_drive = platform::driveOfPath(platform::currentFolder()).entry;
    fill();
    // activated can fire for the entry already shown, so the comparison keeps such a pick from
    // raising Change.
    connect(this, &QComboBox::activated, this, [this](int) {
        if (currentText() != m_drive) {
            m_drive = currentText();
            if (Change) {
                Change();
            }
        }
    });
}

void DriveListBox::fill() {
    m_drives = platform::mountedDrives();
    QSignalBlocker quiet(this);
    clear();
    for (const platform::Drive &drive : m_drives) {
        addItem(drive.entry);
    }
    if (!m_drive.isEmpty()) {
        if (findText(m_drive) < 0) {
            addItem(m_drive);
        }
        setCurrentText(m_drive);
    }
}

void DriveListBox::setDrive(const QString &pathOrDrive) {
    // An entry found among the drives of the last fill is used as it is; anything else is taken as
    // a path and mapped to its drive.
    const platform::Drive *known = platform::driveByEntry(m_drives, pathOrDrive);
    choose(known != nullptr ? *known : platform::driveOfPath(pathOrDrive));
}

void DriveListBox::choose(const platform::Drive &drive) {
    if (drive.entry == m_drive) {
        return;
    }
    m_drive = drive.entry;
    QSignalBlocker quiet(this);
    if (findText(m_drive) < 0) {
        addItem(m_drive);
    }
    setCurrentText(m_drive);
    // Signals stay quiet while the items and the current text change, and come back before Change
    // runs.
    quiet.unblock();
    if (Change) {
        Change();
    }
}

void DriveListBox::showPopup() {
    fill();
    QComboBox::showPopup();
}

} // namespace controls
