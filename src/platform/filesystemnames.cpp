/*
 * Converts between the file system's byte names and text so that no byte is lost. nameFromBytes
 * walks the bytes with wellFormedLength, decoding each run of well-formed UTF-8 whole and turning
 * every other byte into the single code point EscapeBase plus that byte. bytesOfName walks the
 * text the other way and writes each lone escape back as its byte. shownName passes a name through
 * its bytes so that Qt's decoder replaces the stray ones, and absoluteName builds paths from these
 * names as text.
 */
#include "platform/filesystemnames.h"

#include <QDir>

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

constexpr char16_t EscapeBase = 0xDC00;

// The length of the well-formed UTF-8 sequence the bytes start with; 0 when they
// start with none. Overlong forms and encoded surrogates are not well-formed: read as
// escapes they come back as the bytes they were.
qsizetype wellFormedLength(QByteArrayView bytes) {
    const auto byte = [&](qsizetype index) { return static_cast<unsigned char>(bytes[index]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    qsizetype length = 0;
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, so two-byte leads begin at
    // 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would
        // encode a surrogate.
        lowest = lead == 0xE0 ? 0xA0 : lowest;
        highest = lead == 0xED ? 0x9F : highest;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
        // pass U+10FFFF.
        lowest = lead == 0xF0 ? 0x90 : lowest;
        highest = lead == 0xF4 ? 0x8F : highest;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the bytes yields 0, so its lead becomes an escape and so
    // does each byte after it.
    if (bytes.size() < length || byte(1) < lowest || byte(1) > highest) {
        return 0;
    }
    for (qsizetype index = 2; index < length; ++index) {
        if ((byte(index) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

} // namespace

QString nameFromBytes(QByteArrayView bytes) {
    QString name;
    qsizetype start = 0;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = wellFormedLength(bytes.sliced(at));
        if (length > 0) {
            at += length;
            continue;
        }
        name += QString::fromUtf8(bytes.sliced(start, at - start));
        // Bytes below 0x80 always count as well-formed, so escapes run only from U+DC80 to U+DCFF;
        // for example "a\xFFb" reads as "a", U+DCFF, "b".
        name += QChar(EscapeBase + static_cast<unsigned char>(bytes[at]));
        start = ++at;
    }
    name += QString::fromUtf8(bytes.sliced(start));
    return name;
}

// An escape stands alone: a low surrogate after a high one is half of a character.
QByteArray bytesOfName(QStringView name) {
    QByteArray bytes;
    qsizetype start = 0;
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char16_t unit = name[at].unicode();
        // A valid pair is skipped whole so that its low half is not taken for an escape.
        if (QChar::isHighSurrogate(unit) && at + 1 < name.size() && name[at + 1].isLowSurrogate()) {
            ++at;
        } else if (unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF) {
            bytes += name.sliced(start, at - start).toUtf8();
            // Subtracting the base gives back the byte: U+DCFF becomes 0xFF.
            bytes += static_cast<char>(unit - EscapeBase);
            start = at + 1;
        }
    }
    bytes += name.sliced(start).toUtf8();
    return bytes;
}

QString shownName(QStringView name) {
    // The escapes return as bytes that are not UTF-8, which fromUtf8 then shows as replacement
    // characters.
    return QString::fromUtf8(bytesOfName(name));
}

QString currentFolder() {
    // With an error code current_path does not throw; on failure it returns an empty path, so the
    // name is empty.
    std::error_code failed;
    return nameFromBytes(std::filesystem::current_path(failed).native());
}

QString absoluteName(const QString &path) {
    // cleanPath resolves "." and ".." on the text alone: "../b" in "/home/a" becomes "/home/b",
    // and links are not followed.
    return QDir::cleanPath(
        path.startsWith(QLatin1Char('/')) ? path : currentFolder() + QLatin1Char('/') + path);
}

} // namespace platform
