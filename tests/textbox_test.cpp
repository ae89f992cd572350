#include "platform/colors.h"
#include "platform/textbox.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::TextBox;

// The programming page's two boxes: its device setup block and its revision block.
constexpr platform::TwipsRect DevSetupPlace{705, 1320, 5535, 1530};
constexpr platform::TwipsRect FileInfoPlace{705, 525, 5535, 315};

// A text box on a form on the screen.
class TextBoxTest : public testing::Test {
protected:
    TextBox &showBox(TextBox::Lines lines, const platform::TwipsRect &place) {
        m_box = std::make_unique<TextBox>(
            &m_form, QStringLiteral("Box"), place, lines,
            lines == TextBox::Lines::Many ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff, 8.25f);
        m_form.resize(465, 361);
        m_form.show();
        m_box->show();
        return *m_box;
    }

private:
    QWidget m_form;
    std::unique_ptr<TextBox> m_box;
};

// Whether anything but the box's background is drawn within the rectangle.
bool drawnIn(TextBox &box, const QRect &rect) {
    const QImage shown = box.viewport()->grab().toImage();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (shown.pixelColor(x, y) != platform::PageGrey) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(TextBoxTest, ScrollsATextOfMillionsOfLinesLineByLine) {
    constexpr int Count = 1'500'000;
    std::string text;
    std::vector<qsizetype> starts;
    for (int line = 0; line < Count; ++line) {
        starts.push_back(static_cast<qsizetype>(text.size()) - line);
        text += "Line " + std::to_string(line) + (line + 1 < Count ? "\r\n" : "");
    }
    TextBox &box = showBox(TextBox::Lines::Many, DevSetupPlace);
    box.setText(QString::fromLatin1(text));
    QScrollBar &bar = *box.verticalScrollBar();
    const int page = bar.pageStep();
    ASSERT_GE(page, 5) << "the box is 102 pixels high";
    EXPECT_EQ(bar.maximum(), Count - page) << "the scroll bar counts lines";
    EXPECT_EQ(box.characterRect(starts[0]).top(), 1) << "below the margin";
    EXPECT_FALSE(box.characterRect(starts[page - 1]).isEmpty());

    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(bar.value(), 1);
    EXPECT_TRUE(box.characterRect(starts[0]).isEmpty()) << "scrolled away";
    EXPECT_EQ(box.characterRect(starts[1]).top(), 0);
    QTest::keyClick(&box, Qt::Key_PageDown);
    EXPECT_EQ(bar.value(), 1 + page);
    QTest::keyClick(&box, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(bar.value(), 1);

    QTest::keyClick(&box, Qt::Key_End);
    EXPECT_EQ(bar.value(), Count - page);
    const QRect last = box.characterRect(starts[Count - 1]);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_LE(last.bottom(), box.viewport()->height() - 1) << "the last line whole";
    EXPECT_TRUE(drawnIn(box, last));
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(bar.value(), Count - page - 1);
    QTest::keyClick(&box, Qt::Key_Home);
    EXPECT_EQ(bar.value(), 0);

    QWheelEvent wheel(QPointF(20, 20), box.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box.viewport(), &wheel);
    EXPECT_EQ(bar.value(), QApplication::wheelScrollLines());
}

// The file page's box for the revision block: three rows high.
TEST_F(TextBoxTest, ALineTallerThanTheBoxScrollsRowByRow) {
    QString release;
    for (int word = 0; word < 40; ++word) {
        release += QStringLiteral("Release ");
    }
    TextBox &box = showBox(TextBox::Lines::Many, {720, 3345, 5535, 735});
    box.setText(release + QStringLiteral("\r\n<REVISION END>"));
    const qsizetype lastLetter = release.size() - 2;
    const qsizetype end = box.shownLength() - 1;
    ASSERT_TRUE(box.characterRect(lastLetter).isEmpty()) << "below the box at first";

    int rows = 0;
    for (; box.characterRect(lastLetter).isEmpty() && rows < 20; ++rows) {
        QTest::keyClick(&box, Qt::Key_Down);
    }
    EXPECT_FALSE(box.characterRect(lastLetter).isEmpty()) << "the line's last row in sight";
    EXPECT_TRUE(box.characterRect(0).isEmpty()) << "its first row above the box";
    EXPECT_EQ(box.verticalScrollBar()->value(), 0) << "still the first line at the top";
    EXPECT_GE(rows, 2);
    for (int more = 0; more < 10; ++more) {
        QTest::keyClick(&box, Qt::Key_Down);
    }
    const QRect last = box.characterRect(end);
    ASSERT_FALSE(last.isEmpty()) << "the end in sight";
    EXPECT_LT(last.bottom(), box.viewport()->height()) << "and no further";

    QTest::keyClick(&box, Qt::Key_Home);
    EXPECT_EQ(box.characterRect(0).top(), 1);
    QWheelEvent wheel(QPointF(20, 20), box.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box.viewport(), &wheel);
    EXPECT_TRUE(box.characterRect(0).isEmpty()) << "the wheel scrolls rows";
    EXPECT_EQ(box.verticalScrollBar()->value(), 0);
    for (int row = 0; row < QApplication::wheelScrollLines(); ++row) {
        QTest::keyClick(&box, Qt::Key_Up);
    }
    EXPECT_EQ(box.characterRect(0).top(), 1) << "back row by row";
}

TEST_F(TextBoxTest, ABoxOfManyLinesWrapsBetweenWordsAndAWordLongerThanARowAnywhere) {
    QString words;
    for (int word = 0; word < 30; ++word) {
        words += QStringLiteral("Flash ");
    }
    const QString longWord(300, u'X');
    TextBox &box = showBox(TextBox::Lines::Many, {0, 0, 5535, 6000});
    box.setText(words + QStringLiteral("\r\n") + longWord);
    const QString shown = box.shownText();
    const qsizetype longWordStart = words.size() + 1;

    int wordRows = 1;
    int longWordRows = 1;
    for (qsizetype at = 0; at < shown.size(); ++at) {
        if (at == words.size()) {
            continue;
        }
        const QRect rect = box.characterRect(at);
        ASSERT_FALSE(rect.isEmpty()) << "character " << at << " is in sight";
        if (at == 0 || at == longWordStart || rect.top() == box.characterRect(at - 1).top()) {
            continue;
        }
        EXPECT_GT(rect.top(), box.characterRect(at - 1).top());
        EXPECT_EQ(rect.left(), box.characterRect(0).left()) << "a row starts at the left";
        if (at < longWordStart) {
            ++wordRows;
            EXPECT_EQ(shown[at - 1], u' ') << "a row ends after a blank";
        } else {
            ++longWordRows;
        }
    }
    EXPECT_GE(wordRows, 3);
    EXPECT_GE(longWordRows, 5);
    EXPECT_EQ(box.verticalScrollBar()->maximum(), 0) << "two lines, both in sight";
}

TEST_F(TextBoxTest, ABoxOneLineHighShowsItsTextOnOneRowAndNeitherWrapsNorScrolls) {
    QString text = QStringLiteral("Rev 2.1\r\nline\rend\n");
    for (int word = 0; word < 40; ++word) {
        text += QStringLiteral("Flash ");
    }
    TextBox &box = showBox(TextBox::Lines::One, FileInfoPlace);
    box.setText(text);
    const qsizetype length = box.shownLength();
    const int row = box.characterRect(0).top();
    qsizetype inSight = 0;
    for (qsizetype at = 0; at < length; ++at) {
        const QRect rect = box.characterRect(at);
        if (!rect.isEmpty()) {
            ++inSight;
            EXPECT_EQ(rect.top(), row) << "character " << at;
        }
    }
    EXPECT_GT(inSight, 30);
    EXPECT_LT(inSight, length) << "the rest lies past the right edge";
    EXPECT_TRUE(box.characterRect(length - 1).isEmpty());

    EXPECT_EQ(box.verticalScrollBar()->maximum(), 0);
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.characterRect(0).top(), row);
}

using BoundaryQuery = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType,
                                                            int *, int *) const;

class ScreenReader : public TextBoxTest, public testing::WithParamInterface<TextBox::Lines> {};

TEST_P(ScreenReader, ReadsTheShownTextAsAReadOnlyText) {
    TextBox &box = showBox(GetParam(), DevSetupPlace);
    box.setText(QStringLiteral("Flash 512 KiB.\r\nClock 16 MHz!\r\n\r\n end\u00FF"));
    const QString shown = box.shownText();

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().readOnly);
    EXPECT_FALSE(accessible->state().editable);
    EXPECT_EQ(accessible->text(QAccessible::Value), shown);
    EXPECT_EQ(accessible->text(QAccessible::Name), QString());
    EXPECT_EQ(accessible->text(QAccessible::Description), QString());
    QAccessibleTextInterface *reader = accessible->textInterface();
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->characterCount(), shown.size());
    EXPECT_EQ(reader->text(0, reader->characterCount()), shown);
    EXPECT_EQ(reader->text(6, 20), shown.mid(6, 14));
    EXPECT_EQ(reader->selectionCount(), 0);
    EXPECT_EQ(reader->cursorPosition(), 0);
    int start = 0;
    int end = 0;
    EXPECT_EQ(reader->attributes(3, &start, &end), QString());
    EXPECT_EQ(std::pair(start, end), std::pair(0, reader->characterCount()));
}

// The text around an offset, as a screen reader asks for it while it reads along.
struct Around {
    const char *name;
    BoundaryQuery query;
    QAccessible::TextBoundaryType boundary;
    int offset;
    const char16_t *text;
    int start;
    int end;
};

void PrintTo(const Around &around, std::ostream *out) {
    *out << around.name;
}

class TextAround : public TextBoxTest, public testing::WithParamInterface<Around> {};

// Shown: "Flash 512 KiB.\nClock 16 MHz!\n\n end", 34 characters.
TEST_P(TextAround, IsTheCharacterWordSentenceOrLineBeforeAtOrAfterTheOffset) {
    const Around &around = GetParam();
    TextBox &box = showBox(TextBox::Lines::Many, DevSetupPlace);
    box.setText(QStringLiteral("Flash 512 KiB.\r\nClock 16 MHz!\r\n\r\n end"));
    QAccessibleTextInterface *reader = QAccessible::queryAccessibleInterface(&box)->textInterface();
    int start = 0;
    int end = 0;
    EXPECT_EQ((reader->*around.query)(around.offset, around.boundary, &start, &end),
              QString::fromUtf16(around.text));
    EXPECT_EQ(start, around.start);
    EXPECT_EQ(end, around.end);
}

constexpr BoundaryQuery Before = &QAccessibleTextInterface::textBeforeOffset;
constexpr BoundaryQuery At = &QAccessibleTextInterface::textAtOffset;
constexpr BoundaryQuery After = &QAccessibleTextInterface::textAfterOffset;

INSTANTIATE_TEST_SUITE_P(
    ReadAlong, TextAround,
    testing::Values(
        Around{"CharacterAtTheStart", At, QAccessible::CharBoundary, 0, u"F", 0, 1},
        Around{"NoCharacterAtTheEnd", At, QAccessible::CharBoundary, 34, u"", -1, -1},
        Around{"CharacterBefore", Before, QAccessible::CharBoundary, 15, u"\n", 14, 15},
        Around{"CharacterAfter", After, QAccessible::CharBoundary, 13, u"\n", 14, 15},
        Around{"WordAt", At, QAccessible::WordBoundary, 2, u"Flash", 0, 5},
        Around{"BlankAtTheEndOfAWord", At, QAccessible::WordBoundary, 5, u" ", 5, 6},
        Around{"WordBeforeAcrossALineEnd", Before, QAccessible::WordBoundary, 15, u".\n", 13, 15},
        Around{"WordAfterEmptyLines", After, QAccessible::WordBoundary, 27, u"end", 31, 34},
        Around{"LastWordAtTheEnd", At, QAccessible::WordBoundary, 34, u"end", 31, 34},
        Around{"MinusOneIsTheEnd", At, QAccessible::WordBoundary, -1, u"end", 31, 34},
        Around{"NoWordBeforeTheFirst", Before, QAccessible::WordBoundary, 3, u"", -1, -1},
        Around{"SentenceAt", At, QAccessible::SentenceBoundary, 3, u"Flash 512 KiB.\n", 0, 15},
        Around{"SentenceAfter", After, QAccessible::SentenceBoundary, 3, u"Clock 16 MHz!\n", 15,
               29},
        Around{"LineAt", At, QAccessible::LineBoundary, 20, u"Clock 16 MHz!\n", 15, 29},
        Around{"LineBefore", Before, QAccessible::LineBoundary, 20, u"Flash 512 KiB.\n", 0, 15},
        Around{"EmptyLineAfter", After, QAccessible::LineBoundary, 20, u"\n", 29, 30},
        Around{"LastLineAtTheEnd", At, QAccessible::LineBoundary, 34, u" end", 30, 34},
        Around{"NoLineAfterTheLast", After, QAccessible::LineBoundary, 31, u"", -1, -1},
        Around{"NoLineBeforeTheFirst", Before, QAccessible::ParagraphBoundary, 2, u"", -1, -1},
        Around{"WholeText", At, QAccessible::NoBoundary, 7,
               u"Flash 512 KiB.\nClock 16 MHz!\n\n end", 0, 34},
        Around{"NothingBeforeTheWholeText", Before, QAccessible::NoBoundary, 7, u"", -1, -1},
        Around{"NothingPastTheEnd", At, QAccessible::CharBoundary, 35, u"", -1, -1},
        Around{"NothingBeforeTheStart", At, QAccessible::WordBoundary, -3, u"", -1, -1}),
    [](const testing::TestParamInfo<Around> &test) { return std::string(test.param.name); });

TEST_F(TextBoxTest, AScreenReaderReadsABoxOneLineHighAsOneLine) {
    TextBox &box = showBox(TextBox::Lines::One, FileInfoPlace);
    box.setText(QStringLiteral(" Rev 2.1\r\n<REVISION END>"));
    QAccessibleTextInterface *reader = QAccessible::queryAccessibleInterface(&box)->textInterface();
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(&box)->state().multiLine);
    int start = 0;
    int end = 0;
    EXPECT_EQ(reader->textAtOffset(12, QAccessible::LineBoundary, &start, &end),
              QStringLiteral(" Rev 2.1 <REVISION END>"));
    EXPECT_EQ(std::pair(start, end), std::pair(0, 23));
    EXPECT_EQ(reader->textAtOffset(0, QAccessible::WordBoundary, &start, &end),
              QStringLiteral(" "));
    EXPECT_EQ(std::pair(start, end), std::pair(0, 1));
}

TEST_P(ScreenReader, FindsTheCharactersInSightOnTheScreenAndNoOthers) {
    QString text;
    for (int line = 0; line < 40; ++line) {
        text += QStringLiteral("Setting %1\r\n").arg(line);
    }
    TextBox &box = showBox(GetParam(), DevSetupPlace);
    box.setText(text);
    QAccessibleTextInterface *reader = QAccessible::queryAccessibleInterface(&box)->textInterface();
    const QRect screenBox(box.viewport()->mapToGlobal(QPoint(0, 0)), box.viewport()->size());

    const QRect first = reader->characterRect(0);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(screenBox.contains(first));
    EXPECT_EQ(reader->offsetAtPoint(first.center()), 0);
    EXPECT_EQ(reader->offsetAtPoint(screenBox.bottomRight() + QPoint(5, 5)), -1);
    const int lastLine = static_cast<int>(box.shownText().lastIndexOf(u'S'));
    EXPECT_TRUE(reader->characterRect(lastLine).isEmpty()) << "out of sight";
    if (GetParam() == TextBox::Lines::Many) {
        reader->scrollToSubstring(lastLine, lastLine + 3);
        const QRect shown = reader->characterRect(lastLine);
        ASSERT_FALSE(shown.isEmpty()) << "scrolled into sight";
        EXPECT_EQ(reader->offsetAtPoint(shown.center()), lastLine);
        EXPECT_TRUE(reader->characterRect(0).isEmpty());
    }
}

std::string heightName(const testing::TestParamInfo<TextBox::Lines> &height) {
    return height.param == TextBox::Lines::One ? "OneLine" : "ManyLines";
}

INSTANTIATE_TEST_SUITE_P(BothHeights, ScreenReader,
                         testing::Values(TextBox::Lines::One, TextBox::Lines::Many), heightName);

} // namespace
