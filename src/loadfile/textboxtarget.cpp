/*
 * Maps a text box's Text to bytes through Latin-1; append rebuilds the whole text as a QString and
 * sets it again.
 */
#include "loadfile/textboxtarget.h"

#include "platform/textbox.h"

namespace loadfile {

std::string TextBoxTarget::text() const {
    return m_box.Text().toLatin1().toStdString();
}

void TextBoxTarget::setText(const std::string &text) {
    m_box.setText(QString::fromLatin1(text));
}

void TextBoxTarget::append(std::string_view characters) {
    m_box.setText(m_box.Text() + QString::fromLatin1(characters));
}

} // namespace loadfile
