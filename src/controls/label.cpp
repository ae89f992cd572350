/*
 * Builds a bold, word-wrapping plain-text label placed in twips. It keeps the width in twips, so
 * that Width reads back the value that was set rather than a rounded pixel width; setWidth resizes
 * in pixels and leaves the height alone.
 */
#include "controls/label.h"

#include "controls/colors.h"
#include "controls/fonts.h"

namespace controls {

Label::Label(QWidget *form, const QString &name, const TwipsRect &place, Qt::Alignment alignment,
             float fontPoints)
    : QLabel(form)
    , m_width(place.width) {
    setObjectName(name);
    setGeometry(place.toPixels());
    setTextFormat(Qt::PlainText);
    setAlignment(alignment | Qt::AlignTop);
    setWordWrap(true);
    setIndent(0);
    setFont(arialFont(fontPoints, true));
    setColors(Navy, PageGrey);
}

void Label::setWidth(float twips) {
    m_width = twips;
    resize(twipsToPixels(twips), height());
}

void Label::setColors(const QColor &text, const QColor &back) {
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, text);
    colors.setColor(QPalette::Window, back);
    setPalette(colors);
    // Without auto-fill the Window color is not painted, and the label would show whatever lies
    // behind it.
    setAutoFillBackground(true);
}

void Label::setSingleBorder() {
    setFrameShape(QFrame::Box);
    setLineWidth(1);
}

} // namespace controls
