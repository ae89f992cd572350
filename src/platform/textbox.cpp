#include "platform/textbox.h"

#include "platform/controllook.h"
#include "platform/textboxaccessible.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringView>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Room around the text, as a text document keeps it.
constexpr int Margin = 1;

// How far a row moves the next one down.
qreal advanceOf(const QTextLine &row) {
    return row.height() + (row.leading() < 0 ? std::ceil(row.leading()) : 0);
}

qreal heightOf(const QTextLayout &layout) {
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    return last.y() + advanceOf(last);
}

} // namespace

TextBox::TextBox(QWidget *form, const QString &name, const TwipsRect &place, Lines lines,
                 Qt::ScrollBarPolicy verticalScrollBar, float fontPoints)
    : QAbstractScrollArea(form)
    , m_lines(lines) {
    installTextBoxAccessibility();
    placeControl(*this, name, place, fontPoints);
    setVerticalScrollBarPolicy(verticalScrollBar);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Whatever the scroll bar is made to do, even where it stays, shows a whole line at the
    // top.
    connect(this->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        m_topRow = 0;
        viewport()->update();
    });
}

void TextBox::setText(const QString &text) {
    m_text = text;
    m_lineStarts = {0};
    m_shownStarts = {0};
    // One pass, each line end shown as one character.
    const QChar *characters = m_text.constData();
    const qsizetype length = m_text.size();
    qsizetype joined = 0;
    for (qsizetype at = 0; at < length; ++at) {
        const QChar character = characters[at];
        if (character != u'\r' && character != u'\n') {
            continue;
        }
        if (character == u'\r' && at + 1 < length && characters[at + 1] == u'\n') {
            ++at;
            ++joined;
        }
        m_lineStarts.append(at + 1);
        m_shownStarts.append(at + 1 - joined);
    }
    m_shownLength = length - joined;

    updateScrollBar();
    verticalScrollBar()->setValue(0);
    m_topRow = 0;
    viewport()->update();
    emit textChanged();
}

QString TextBox::shownText(qsizetype from, qsizetype to) const {
    from = std::clamp<qsizetype>(from, 0, m_shownLength);
    to = std::clamp<qsizetype>(to, from, m_shownLength);
    const QChar separator = m_lines == Lines::Many ? u'\n' : u' ';
    QString shown;
    shown.reserve(to - from);
    for (qsizetype line = textLineOf(from); from < to; ++line) {
        const qsizetype end = std::min(to, textLineEnd(line));
        shown +=
            QStringView(m_text).mid(m_lineStarts[line] + from - m_shownStarts[line], end - from);
        from = end;
        if (from < to) {
            shown += separator;
            ++from;
        }
    }
    return shown;
}

QRect TextBox::characterRect(qsizetype offset) const {
    QRect rect;
    forEachLineInSight([&](qsizetype line, const QTextLayout &layout, qreal top) {
        const qsizetype at = offset - lineStart(line);
        if (at < 0) {
            return false;
        }
        if (at >= layout.text().size()) {
            return true;
        }
        const auto position = static_cast<int>(at);
        const QTextLine row = layout.lineForTextPosition(position);
        const qreal leading = row.cursorToX(position, QTextLine::Leading);
        const qreal trailing = row.cursorToX(position, QTextLine::Trailing);
        const QRectF drawn(QPointF(std::min(leading, trailing), top + row.y()),
                           QPointF(std::max(leading, trailing), top + row.y() + row.height()));
        rect = drawn.toAlignedRect() & viewport()->rect();
        return false;
    });
    return rect;
}

qsizetype TextBox::offsetAt(QPoint point) const {
    qsizetype offset = -1;
    if (!viewport()->rect().contains(point)) {
        return offset;
    }
    forEachLineInSight([&](qsizetype line, const QTextLayout &layout, qreal top) {
        for (int index = 0; index < layout.lineCount(); ++index) {
            const QTextLine row = layout.lineAt(index);
            if (point.y() < top + row.y()) {
                return false;
            }
            if (point.y() < top + row.y() + row.height()) {
                offset = lineStart(line) + row.xToCursor(point.x(), QTextLine::CursorOnCharacter);
                return false;
            }
        }
        return true;
    });
    return offset;
}

void TextBox::scrollToShow(qsizetype offset) {
    const qsizetype line = lineOf(offset);
    const qsizetype first = verticalScrollBar()->value();
    qsizetype last = first;
    forEachLineInSight([&](qsizetype shown, const QTextLayout &layout, qreal top) {
        if (top + heightOf(layout) <= viewport()->height()) {
            last = shown;
        }
        return true;
    });
    if (line < first || line > last || (line == first && m_topRow > 0)) {
        verticalScrollBar()->setValue(static_cast<int>(line));
        m_topRow = 0;
        viewport()->update();
    }
}

void TextBox::paintEvent(QPaintEvent *) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    forEachLineInSight([&](qsizetype, const QTextLayout &layout, qreal top) {
        layout.draw(&painter, QPointF(0, top));
        return true;
    });
}

void TextBox::resizeEvent(QResizeEvent *) {
    m_topRow = 0;
    updateScrollBar();
}

void TextBox::scrollContentsBy(int, int) {
    m_topRow = 0;
    viewport()->update();
}

// The keys a read-only text scrolls with, besides the page keys.
void TextBox::keyPressEvent(QKeyEvent *event) {
    QScrollBar *bar = verticalScrollBar();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (event->key() == Qt::Key_Space && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier) {
        bar->triggerAction(modifiers & Qt::ShiftModifier ? QAbstractSlider::SliderPageStepSub
                                                         : QAbstractSlider::SliderPageStepAdd);
    } else if (event->key() == Qt::Key_Home && modifiers == Qt::NoModifier) {
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (event->key() == Qt::Key_End && modifiers == Qt::NoModifier) {
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
    } else if (event->key() == Qt::Key_Down && modifiers == Qt::NoModifier) {
        scrollRow(1);
    } else if (event->key() == Qt::Key_Up && modifiers == Qt::NoModifier) {
        scrollRow(-1);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TextBox::wheelEvent(QWheelEvent *event) {
    m_wheelRows -= event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines();
    for (; m_wheelRows >= 1; --m_wheelRows) {
        scrollRow(1);
    }
    for (; m_wheelRows <= -1; ++m_wheelRows) {
        scrollRow(-1);
    }
    event->accept();
}

void TextBox::mousePressEvent(QMouseEvent *event) {
    event->accept();
}

void TextBox::mouseMoveEvent(QMouseEvent *event) {
    event->accept();
}

void TextBox::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
}

void TextBox::mouseDoubleClickEvent(QMouseEvent *event) {
    event->accept();
}

qsizetype TextBox::lineCount() const {
    return m_lines == Lines::Many ? m_shownStarts.size() : 1;
}

qsizetype TextBox::lineStart(qsizetype line) const {
    return m_lines == Lines::Many ? m_shownStarts[line] : 0;
}

qsizetype TextBox::lineEnd(qsizetype line) const {
    return m_lines == Lines::Many ? textLineEnd(line) : m_shownLength;
}

qsizetype TextBox::lineOf(qsizetype offset) const {
    return m_lines == Lines::Many ? textLineOf(offset) : 0;
}

// An offset before the text belongs to its first line, one after it to its last.
qsizetype TextBox::textLineOf(qsizetype offset) const {
    const auto after = std::upper_bound(m_shownStarts.cbegin(), m_shownStarts.cend(), offset);
    return std::max<qsizetype>(after - m_shownStarts.cbegin() - 1, 0);
}

// Where the line's characters end in the shown text, before its line end.
qsizetype TextBox::textLineEnd(qsizetype line) const {
    return line + 1 < m_shownStarts.size() ? m_shownStarts[line + 1] - 1 : m_shownLength;
}

// The rows of a line at the box's width, the first at the top of the layout, as far as
// they can be in sight when the line shows from the row after rowsAbove.
std::unique_ptr<QTextLayout> TextBox::layOut(qsizetype line, int rowsAbove) const {
    const qsizetype start = lineStart(line);
    const qsizetype end = std::min(lineEnd(line), start + charactersInSight(rowsAbove));
    auto layout = std::make_unique<QTextLayout>(shownText(start, end), font());
    QTextOption option;
    option.setWrapMode(m_lines == Lines::Many ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                              : QTextOption::NoWrap);
    layout->setTextOption(option);
    const qreal width = viewport()->width() - 2 * Margin;
    qreal height = 0;
    layout->beginLayout();
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        row.setLeadingIncluded(true);
        row.setLineWidth(width);
        row.setPosition(QPointF(Margin, height));
        height += advanceOf(row);
    }
    layout->endLayout();
    return layout;
}

// A character takes at least a pixel of a row, so no line shows more characters than
// this; the rest of a longer line is not laid out.
qsizetype TextBox::charactersInSight(int rowsAbove) const {
    const int rows = viewport()->height() / std::max(1, fontMetrics().height()) + 2 + rowsAbove;
    return static_cast<qsizetype>(std::max(1, viewport()->width())) * rows;
}

template <typename Visit> void TextBox::forEachLineInSight(Visit visit) const {
    const qsizetype first = verticalScrollBar()->value();
    // The margin above the text is scrolled away with its first row.
    qreal top = first == 0 && m_topRow == 0 ? Margin : 0;
    for (qsizetype line = first; line < lineCount() && top < viewport()->height(); ++line) {
        const std::unique_ptr<QTextLayout> layout = layOut(line, line == first ? m_topRow : 0);
        if (line == first) {
            top -= layout->lineAt(std::min(m_topRow, layout->lineCount() - 1)).y();
        }
        if (!visit(line, *layout, top)) {
            return;
        }
        top += heightOf(*layout);
    }
}

// The scroll bar counts lines: at its end the last lines that fit fill the box.
void TextBox::updateScrollBar() {
    const qsizetype count = lineCount();
    qsizetype fitting = 0;
    qreal height = Margin;
    for (qsizetype line = count - 1; line >= 0; --line) {
        height += heightOf(*layOut(line)) + (line == 0 ? Margin : 0);
        if (height > viewport()->height()) {
            break;
        }
        ++fitting;
    }
    fitting = std::max<qsizetype>(fitting, 1);
    // The page step first: a scroll bar that comes or goes with the range narrows or
    // widens the box, which sets both anew for its new width.
    verticalScrollBar()->setPageStep(static_cast<int>(fitting));
    verticalScrollBar()->setRange(0, static_cast<int>(count - fitting));
}

// One row down or up, as the arrow keys and the wheel scroll: through the rows of a
// wrapped line at the top, then on to the next line or back to the last row of the one
// before. Down only while some text lies below the box.
void TextBox::scrollRow(int direction) {
    QScrollBar *bar = verticalScrollBar();
    const int line = bar->value();
    if (direction > 0) {
        if (!textBelowSight()) {
            return;
        }
        if (m_topRow + 1 < layOut(line, m_topRow + 1)->lineCount()) {
            ++m_topRow;
            viewport()->update();
        } else {
            bar->setValue(line + 1);
        }
    } else if (m_topRow > 0) {
        --m_topRow;
        viewport()->update();
    } else if (line > 0) {
        bar->setValue(line - 1);
        m_topRow = layOut(line - 1)->lineCount() - 1;
    }
}

bool TextBox::textBelowSight() const {
    qsizetype last = -1;
    qreal bottom = 0;
    forEachLineInSight([&](qsizetype line, const QTextLayout &layout, qreal top) {
        last = line;
        bottom = top + heightOf(layout);
        return true;
    });
    return bottom > viewport()->height() || last + 1 < lineCount();
}

} // namespace platform
