#pragma once

#include "platform/twips.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class QTextLayout;
class QWheelEvent;

namespace platform {

// A read-only text box. Text keeps every character set, line ends included,
// whatever the box can show of it. It shows line ends as line breaks, or in a
// box one line high as blanks, and lays out only the lines in sight: setting a
// text takes time in proportion to its length, and drawing only what the box
// shows, however long the text.
class TextBox : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class Lines { One, Many };

    TextBox(QWidget *form, const QString &name, const TwipsRect &place, Lines lines,
            Qt::ScrollBarPolicy verticalScrollBar, float fontPoints);

    const QString &Text() const { return m_text; }
    void setText(const QString &text);

    Lines lines() const { return m_lines; }

    // The text as shown, in the offsets of the shown text.
    qsizetype shownLength() const { return m_shownLength; }
    QString shownText() const { return shownText(0, m_shownLength); }
    QString shownText(qsizetype from, qsizetype to) const;
    // The lines as the box shows them: each line of the text in a box of many lines, the
    // whole text in a box one line high. A line starts after the line end before it.
    qsizetype lineCount() const;
    qsizetype lineStart(qsizetype line) const;
    qsizetype lineOf(qsizetype offset) const;

    // In the viewport's pixels: where a character is drawn, empty when it is out of sight;
    // the character at a point, -1 when none is there.
    QRect characterRect(qsizetype offset) const;
    qsizetype offsetAt(QPoint point) const;
    // Scrolls the line that holds the offset into sight.
    void scrollToShow(qsizetype offset);

signals:
    void textChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    // The box takes the mouse over it, so that a press on it does not drag its page.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    qsizetype lineEnd(qsizetype line) const;
    // The lines of the text itself, whatever the box's height.
    qsizetype textLineOf(qsizetype offset) const;
    qsizetype textLineEnd(qsizetype line) const;
    std::unique_ptr<QTextLayout> layOut(qsizetype line, int rowsAbove = 0) const;
    qsizetype charactersInSight(int rowsAbove) const;
    // Calls visit(line, layout, top) for each line in sight, top down, until it returns
    // false.
    template <typename Visit> void forEachLineInSight(Visit visit) const;
    void updateScrollBar();
    void scrollRow(int direction);
    bool textBelowSight() const;

    Lines m_lines;
    QString m_text;
    // Where each line of the text starts, in the text and in the shown text.
    QList<qsizetype> m_lineStarts{0};
    QList<qsizetype> m_shownStarts{0};
    qsizetype m_shownLength = 0;
    // The scroll bar's value is the line at the top; a wrapped line may show from a later
    // row of it.
    int m_topRow = 0;
    // What the wheel has turned that is not yet a whole row.
    qreal m_wheelRows = 0;
};

} // namespace platform
