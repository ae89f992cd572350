#include "platform/textbox.h"

#include "platform/controllook.h"

namespace platform {

namespace {

// What the widget shows: line ends as line breaks, or as blanks in a box one line high.
// One pass: replacing "\r\n" takes time in the square of the text's length.
QString shown(const QString &text, TextBox::Lines lines) {
    const QChar lineBreak = lines == TextBox::Lines::Many ? u'\n' : u' ';
    QString result(text.size(), Qt::Uninitialized);
    QChar *out = result.data();
    const QChar *end = text.constEnd();
    for (const QChar *in = text.constBegin(); in != end; ++in) {
        if (*in == u'\r') {
            *out++ = lineBreak;
            if (in + 1 != end && in[1] == u'\n') {
                ++in;
            }
        } else if (*in == u'\n') {
            *out++ = lineBreak;
        } else {
            *out++ = *in;
        }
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

} // namespace platform
