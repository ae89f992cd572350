#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

// The file system names files with bytes, which need not be UTF-8; the lists and
// pages hold those names as text. A name reads as its UTF-8, and each byte outside
// valid UTF-8 as one of the code points U+DC80..U+DCFF, which no UTF-8 yields, so
// that the text gives back exactly the bytes it was read from.
QString nameFromBytes(QByteArrayView bytes);
QByteArray bytesOfName(QStringView name);

// A name as the screen and the accessibility bus take it: each byte that is not
// UTF-8 shown as U+FFFD.
QString shownName(QStringView name);

// The process's current folder as a name.
QString currentFolder();

// A path made absolute against the current folder and cleaned, as text alone: the
// system's own decoding would lose the bytes that are not UTF-8.
QString absoluteName(const QString &path);

} // namespace platform
