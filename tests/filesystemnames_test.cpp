/*
 * Checks that nameFromBytes turns file-system name bytes into text, that bytesOfName gives back
 * exactly those bytes, and that shownName makes a form safe to display. The expected values show
 * that each byte outside valid UTF-8 becomes its own code unit from U+DC00 upward (0xE9 becomes
 * U+DCE9) and is shown as U+FFFD. Separate tests check that absoluteName and currentFolder keep
 * such bytes.
 */
#include "platform/filesystemnames.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::bytesOfName;
using platform::nameFromBytes;
using platform::shownName;

// Turns the expected UTF-16 units into a QString so they compare directly with the QString
// results.
QString text(std::u16string_view units) {
    return QStringView(units).toString();
}

// One row of the table: `name` becomes the test's name, `bytes` is the raw name on disk, `text` is
// what nameFromBytes must give and `shown` is what shownName must give.
struct NameCase {
    const char *name;
    std::string bytes;
    std::u16string_view text;
    std::u16string_view shown;
};

// Lets gtest print a row by its name instead of dumping its raw bytes.
void PrintTo(const NameCase &row, std::ostream *out) {
    *out << row.name;
}

class FileSystemNames : public testing::TestWithParam<NameCase> {};

// The round trip bytes to name to bytes must be exact, so no byte is lost even where the shown
// form replaces it.
TEST_P(FileSystemNames, ReadAsTextAndGiveBackTheirBytesWhileShownAsValidUtf8) {
    const NameCase &row = GetParam();
    const QString name = nameFromBytes(row.bytes);
    EXPECT_EQ(name, text(row.text));
    EXPECT_EQ(bytesOfName(name).toStdString(), row.bytes);
    const QString shown = shownName(name);
    EXPECT_EQ(shown, text(row.shown));
    // Encoding the shown text to UTF-8 and back must change nothing.
    EXPECT_EQ(QString::fromUtf8(shown.toUtf8()), shown) << "what is shown survives UTF-8";
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, FileSystemNames,
    testing::Values(
        NameCase{"Ascii", "QOR4TEST.HEX", u"QOR4TEST.HEX", u"QOR4TEST.HEX"},
        NameCase{"Utf8", "caf\xC3\xA9 \xE2\x84\xA2 \xF0\x9F\x98\x80",
                 u"caf\u00E9 \u2122 \U0001F600", u"caf\u00E9 \u2122 \U0001F600"},
        NameCase{"Latin1Byte", "QOR4\xE9.HEX", u"QOR4\xDCE9.HEX", u"QOR4\uFFFD.HEX"},
        NameCase{"TwoBadBytes", "\xE9\xE9", u"\xDCE9\xDCE9", u"\uFFFD\uFFFD"},
        NameCase{"LoneContinuation", "\x80", u"\xDC80", u"\uFFFD"},
        NameCase{"CutShort", "\xF0\x9F\x98x", u"\xDCF0\xDC9F\xDC98x", u"\uFFFD\uFFFD\uFFFDx"},
        NameCase{"Overlong", "\xC0\xAF", u"\xDCC0\xDCAF", u"\uFFFD\uFFFD"},
        // Would read as U+DCE9 if taken for UTF-8, and come back as the one byte 0xE9.
        NameCase{"EncodedSurrogate", "\xED\xB3\xA9", u"\xDCED\xDCB3\xDCA9", u"\uFFFD\uFFFD\uFFFD"},
        NameCase{"BeyondUnicode", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80",
                 u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        NameCase{"PairThenBadByte", "\xF0\x9F\x98\x80\xE9", u"\U0001F600\xDCE9",
                 u"\U0001F600\uFFFD"}),
    [](const testing::TestParamInfo<NameCase> &row) { return row.param.name; });

// The first call collapses "//", drops "." and the trailing slash, and keeps the 0xE9 byte. The
// second shows that a relative name is joined to the current folder with one '/'.
TEST(FileSystemPaths, AreMadeAbsoluteAndCleanWithTheirBytesKept) {
    const QString folder = nameFromBytes("d\xE9");
    EXPECT_EQ(platform::absoluteName(nameFromBytes("/tmp//x/./d\xE9/")),
              nameFromBytes("/tmp/x/d\xE9"));
    EXPECT_EQ(platform::absoluteName(folder),
              platform::currentFolder() + QLatin1Char('/') + folder);
}

// Makes a folder whose last byte is 0xE9, enters it and reads currentFolder. It goes back to the
// earlier folder before the check, so a failed check still leaves the process where it started.
TEST(FileSystemPaths, TheCurrentFolderKeepsItsBytes) {
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const std::string inside = bytesOfName(parent.path()).toStdString() + "/d\xE9";
    ASSERT_EQ(::mkdir(inside.c_str(), 0700), 0);
    const QString before = platform::currentFolder();
    ASSERT_EQ(::chdir(inside.c_str()), 0);
    const QString current = platform::currentFolder();
    ASSERT_EQ(::chdir(bytesOfName(before).constData()), 0);
    EXPECT_EQ(bytesOfName(current).toStdString(), inside);
}

} // namespace
