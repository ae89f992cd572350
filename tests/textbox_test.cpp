/*
 * Tests how TextBox shows and handles text. A table test checks how each kind of line end and very
 * long runs appear in one-line and many-line boxes, while Text keeps the original. A parameterised
 * test builds a box shaped like one on a page, shows it on a form and acts as a user would. It
 * then checks either the clipboard or that the text's last character came into sight.
 */
#include "controls/textbox.h"

#include "support/mouse.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

using controls::TextBox;

// Qt breaks one long run without blanks into rows in time that grows with its square: a
// longer line shows in pieces of 4096 characters.
TEST(TextBox, ShowsEachLineEndAsALineBreakOrInABoxOneLineHighAsABlankAndKeepsEveryCharacter) {
    QWidget form;
    const QString lineEnds = QStringLiteral("Rev 2.1\r\nb\rc\nd\r\r\ne\n\r\t\u00FF<REVISION END>");
    // Exactly one shown piece long, so the first line of longLines, 8193 characters, splits into
    // run, run and the x.
    const QString run = QString(4096, QChar(0xFF));
    const QString longLines = run + run + QStringLiteral("x\r\n") + run;
    // In Many, CRLF, lone CR and lone LF each become one break, so d CR CR LF e shows an empty
    // row; in One each becomes one blank and no piece splitting happens.
    const struct {
        QString text;
        TextBox::Lines lines;
        QString shown;
    } cases[] = {
        {lineEnds, TextBox::Lines::Many,
         QStringLiteral("Rev 2.1\nb\nc\nd\n\ne\n\n\t\u00FF<REVISION END>")},
        {lineEnds, TextBox::Lines::One, QStringLiteral("Rev 2.1 b c d  e  \t\u00FF<REVISION END>")},
        {longLines, TextBox::Lines::Many, run + u'\n' + run + u'\n' + QStringLiteral("x\n") + run},
        {longLines, TextBox::Lines::One, run + run + QStringLiteral("x ") + run},
    };
    for (const auto &c : cases) {
        TextBox box(&form, QStringLiteral("Box"), {0, 0, 1500, 300}, c.lines,
                    Qt::ScrollBarAlwaysOff, 8.25f);
        box.setText(c.text);
        EXPECT_EQ(box.toPlainText(), c.shown);
        // Text returns what was set, untouched by the display's rewriting.
        EXPECT_EQ(box.Text(), c.text);
    }
}

// The boxes of the pages: the file page's revision block, three rows high; the port and
// programming pages' revision block, one line high; the programming page's device setup.
struct Kind {
    controls::TwipsRect place;
    TextBox::Lines lines;
    Qt::ScrollBarPolicy verticalScrollBar;
};
constexpr Kind FilePageFileInfo{
    {720, 3345, 5535, 735}, TextBox::Lines::Many, Qt::ScrollBarAsNeeded};
constexpr Kind OneLineFileInfo{{705, 525, 5535, 315}, TextBox::Lines::One, Qt::ScrollBarAlwaysOff};
constexpr Kind DevSetup{{705, 1320, 5535, 1530}, TextBox::Lines::Many, Qt::ScrollBarAlwaysOn};

// Whether the character at the offset of the shown text is drawn whole within the box.
bool inSight(const TextBox &box, int offset) {
    // The caret rectangles before and after the character bound it on both sides, so both must lie
    // in the viewport.
    QTextCursor cursor(box.document());
    cursor.setPosition(offset);
    const QRect before = box.cursorRect(cursor);
    cursor.setPosition(offset + 1);
    const QRect after = box.cursorRect(cursor);
    const QRect view = box.viewport()->rect();
    return view.contains(before) && view.contains(after);
}

// What a user does with a box, and what they get: the clipboard's text, or, where none is
// given, the text's last character in sight.
struct Use {
    const char *name;
    Kind kind;
    QString text;
    std::function<void(TextBox &)> act;
    QString copied;
};

// Lets failure messages name the case instead of dumping its fields.
void PrintTo(const Use &use, std::ostream *out) {
    *out << use.name;
}

class AUserOfABox : public testing::TestWithParam<Use> {
protected:
    // Each call replaces the previous box; the form is shown so the viewport has its real size.
    TextBox &showBox(const Kind &kind) {
        m_box = std::make_unique<TextBox>(&m_form, QStringLiteral("Box"), kind.place, kind.lines,
                                          kind.verticalScrollBar, 8.25f);
        m_form.resize(465, 361);
        m_form.show();
        return *m_box;
    }

private:
    QWidget m_form;
    // Declared after the form, so it is destroyed while the form still exists.
    std::unique_ptr<TextBox> m_box;
};

TEST_P(AUserOfABox, CopiesWhatTheBoxShowsAndBringsEveryPartOfItIntoSight) {
    const Use &use = GetParam();
    TextBox &box = showBox(use.kind);
    box.setText(use.text);
    // A known clipboard value, so a copy that does nothing fails the check.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    const int last = static_cast<int>(box.toPlainText().size()) - 1;
    // The character must start out of sight, or bringing it into sight would prove nothing.
    if (use.copied.isEmpty()) {
        ASSERT_FALSE(inSight(box, last)) << "out of sight at first";
    }

    use.act(box);

    if (use.copied.isEmpty()) {
        EXPECT_TRUE(inSight(box, last));
    } else {
        EXPECT_EQ(QApplication::clipboard()->text(), use.copied);
    }
}

void copy(TextBox &box) {
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
}

// 323 characters with blanks between the words, so it can wrap at them.
const QString Releases = QStringLiteral("Release ").repeated(40) + QStringLiteral("end");

INSTANTIATE_TEST_SUITE_P(
    WhatUsersExpect, AUserOfABox,
    testing::Values(Use{"SelectAllThenCopy", DevSetup,
                        QStringLiteral("Flash 512 KiB\r\nClock 16 MHz\r\n"),
                        [](TextBox &box) {
                            // The copied text has each CRLF as LF, the final one included.
                            QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
                            copy(box);
                        },
                        QStringLiteral("Flash 512 KiB\nClock 16 MHz\n")},
                    Use{"DragAlongTheFirstRowThenCopy", DevSetup,
                        QStringLiteral("Flash 512 KiB\r\nClock 16 MHz"),
                        [](TextBox &box) {
                            QWidget *view = box.viewport();
                            // Half a line height plus one pixel lies within the first row.
                            const int row = box.fontMetrics().height() / 2 + 1;
                            testsupport::press(view, Qt::LeftButton, {1, row});
                            // Dragging to 5 pixels short of the right edge takes the first row
                            // without its line end.
                            testsupport::moveTo(view, {view->width() - 5, row});
                            testsupport::release(view, Qt::LeftButton, {view->width() - 5, row});
                            copy(box);
                        },
                        QStringLiteral("Flash 512 KiB")},
                    Use{"TheScrollBarReachesTheLastRowOfAWrappedLine",
                        FilePageFileInfo,
                        QStringLiteral("Rev 2.1\r\n") + Releases,
                        [](TextBox &box) {
                            // Scrolls straight to the bottom of a box that wraps the long line.
                            box.verticalScrollBar()->triggerAction(
                                QAbstractSlider::SliderToMaximum);
                        },
                        {}},
                    Use{"EndBringsTheLastCharacterOfABoxOneLineHighIntoSight",
                        OneLineFileInfo,
                        QStringLiteral("Rev 2.1\r\n") + Releases,
                        [](TextBox &box) { QTest::keyClick(&box, Qt::Key_End); },
                        {}}),
    [](const testing::TestParamInfo<Use> &use) { return std::string(use.param.name); });

} // namespace
