#include "platform/textbox.h"

#include "platform/controllook.h"

namespace platform {

namespace {

// What the widget shows: line ends as line breaks, or as blanks in a box one line high.
QString shown(QString text, TextBox::Lines lines) {
    const QString lineBreak =
        lines == TextBox::Lines::Many ? QStringLiteral("\n") : QStringLiteral(" ");
    text.replace(QStringLiteral("\r\n"), lineBreak);
    text.replace(QLatin1Char('\r'), lineBreak);
    if (lines == TextBox::Lines::One) {
        text.replace(QLatin1Char('\n'), lineBreak);
    }
    return text;
}

} // namespace

TextBox::TextBox(QWidget *form, const QString &name, const TwipsRect &place, Lines lines,
                 Qt::ScrollBarPolicy verticalScrollBar, float fontPoints)
    : QPlainTextEdit(form)
    , m_lines(lines) {
    placeControl(*this, name, place, fontPoints);
    setReadOnly(true);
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
