#pragma once

#include "controls/twips.h"
#include "platform/drives.h"

#include <QComboBox>

#include <functional>
#include <vector>

namespace controls {

// The drive list: the mounted drives, one of them chosen.
class DriveListBox : public QComboBox {
public:
    DriveListBox(QWidget *form, const QString &name, const TwipsRect &place, float fontPoints);

    // The chosen drive's entry, e.g. "/media/tech/USBKEY [USBKEY]".
    const QString &Drive() const { return m_drive; }
    // Takes the drive of a path or of a drive entry; raises Change when the drive changes.
    void setDrive(const QString &pathOrDrive);

    std::function<void()> Change;

    void showPopup() override;

private:
    void fill();
    void choose(const platform::Drive &drive);

    std::vector<platform::Drive> m_drives;
    QString m_drive;
};

} // namespace controls
