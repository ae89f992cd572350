#pragma once

#include <QString>

namespace forms {

// The texts that name the two devices: on the device page while pointing at
// one, in the title of pages 2 to 4 once chosen, and the mask of its load files.
struct DeviceTexts {
    QString hoverText;
    QString title;
    QString fileMask;
};

inline const DeviceTexts QOR4710Texts{QStringLiteral("   QOR4710 \u00AE"),
                                      QStringLiteral(" Programming The QOR4710 \u00AE"),
                                      QStringLiteral("QOR4*.HEX")};
inline const DeviceTexts CorvexTexts{QStringLiteral("QOR Corvex\u2122"),
                                     QStringLiteral("Programming The QOR Corvex\u2122"),
                                     QStringLiteral("QORC*.HEX")};

} // namespace forms
