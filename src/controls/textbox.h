#pragma once

#include "controls/twips.h"

#include <QPlainTextEdit>

namespace controls {

// A read-only text box. Text keeps every character set, line ends included,
// whatever the widget can show of it.
class TextBox : public QPlainTextEdit {
public:
    enum class Lines { One, Many };

    TextBox(QWidget *form, const QString &name, const TwipsRect &place, Lines lines,
            Qt::ScrollBarPolicy verticalScrollBar, float fontPoints);

    const QString &Text() const { return m_text; }
    void setText(const QString &text);

private:
    Lines m_lines;
    QString m_text;
};

} // namespace controls
