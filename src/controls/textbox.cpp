#include "controls/textbox.h"

#include "controls/controllook.h"

namespace controls {

namespace {

// Qt lays out a line as a whole, and breaks a run without blanks in time that grows with
// the square of its length: one long line of a broken file (a block running on through
// padding of 0xFF bytes) would hold the program for hours. A longer line is shown in
// pieces of this length, each from a new row.
constexpr qsizetype LongestShownLine = 4096;

// What the widget shows: line ends as line breaks, or as blanks in a box one line high.
// One pass: replacing "\r\n" takes time in the square of the text's length.
QString shown(const QString &text, TextBox::Lines lines) {
    const bool many = lines == TextBox::Lines::Many;
    const QChar lineBreak = many ? u'\n' : u' ';
    QString result(text.size() + (many ? text.size() / LongestShownLine : 0), Qt::Uninitialized);
    QChar *out = result.data();
    qsizetype lineLength = 0;
    const QChar *end = text.constEnd();
    for (const QChar *in = text.constBegin(); in != end; ++in) {
        if (*in == u'\r' || *in == u'\n') {
            *out++ = lineBreak;
            lineLength = 0;
            if (*in == u'\r' && in + 1 != end && in[1] == u'\n') {
                ++in;
            }
            continue;
        }
        if (many && lineLength == LongestShownLine) {
            *out++ = u'\n';
            lineLength = 0;
        }
        *out++ = *in;
        ++lineLength;
    }
    result.truncate(out - result.constData());
    return result;
}

} // namespace

TextBox::TextBox(QWidget *form, const QString &name, const TwipsRect &place, Lines lines,
                 Qt::ScrollBarPolicy verticalScrollBar, float fontPoints)
    : QPlainTextEdit(form)
    , m_lines(lines) {
    placeControl(*this, name, place, fontPoints);
    setReadOnly(true);
    // A caret and selection with the keys too, so that the user can copy any part and a
    // box one line high scrolls sideways to whatever the caret reaches.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    document()->setDocumentMargin(1);
    if (lines == Lines::One) {
        setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    setVerticalScrollBarPolicy(verticalScrollBar);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TextBox::setText(const QString &text) {
    m_text = text;
    setPlainText(shown(text, m_lines));
}

} // namespace controls
