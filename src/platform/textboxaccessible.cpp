#include "platform/textboxaccessible.h"

#include "platform/textbox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace platform {

namespace {

// How far on either side of an offset, in characters, the character, word or sentence
// around it is looked for: at least that much, in whole lines.
constexpr qsizetype Reach = 1024;

enum class Side { Before, At, After };

// A stretch of the shown text from start up to end; none when start is -1.
struct Stretch {
    qsizetype start = -1;
    qsizetype end = -1;
};

// A text box as a screen reader meets it: a read-only text whose text is the box's shown
// text, read from the box only when asked for. It has no selection and keeps its cursor at
// its start.
class TextBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TextBoxAccessible(TextBox *box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface *>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = box()->lines() == TextBox::Lines::Many;
        return state;
    }

    QString text(QAccessible::Text type) const override {
        return type == QAccessible::Value ? box()->shownText() : QAccessibleWidget::text(type);
    }

    void selection(int, int *startOffset, int *endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}

    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}

    QString text(int startOffset, int endOffset) const override {
        return box()->shownText(startOffset, endOffset);
    }
    int characterCount() const override { return static_cast<int>(box()->shownLength()); }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override {
        return textBeside(Side::Before, offset, boundaryType, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override {
        return textBeside(Side::At, offset, boundaryType, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override {
        return textBeside(Side::After, offset, boundaryType, startOffset, endOffset);
    }

    QRect characterRect(int offset) const override {
        const QRect rect = box()->characterRect(offset);
        if (rect.isEmpty()) {
            return {};
        }
        return rect.translated(box()->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint &point) const override {
        return static_cast<int>(box()->offsetAt(box()->viewport()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int startIndex, int) override { box()->scrollToShow(startIndex); }

    // One look throughout.
    QString attributes(int, int *startOffset, int *endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    TextBox *box() const { return static_cast<TextBox *>(widget()); }

    // -1 stands for the end of the text.
    QString textBeside(Side side, int offset, QAccessible::TextBoundaryType boundaryType,
                       int *startOffset, int *endOffset) const {
        if (offset == -1) {
            offset = characterCount();
        }
        const Stretch found = offset < 0 || offset > characterCount()
                                  ? Stretch{}
                                  : stretchBeside(side, offset, boundaryType);
        *startOffset = static_cast<int>(found.start);
        *endOffset = static_cast<int>(found.end);
        return found.start < 0 ? QString() : box()->shownText(found.start, found.end);
    }

    Stretch stretchBeside(Side side, qsizetype offset,
                          QAccessible::TextBoundaryType boundaryType) const {
        switch (boundaryType) {
        case QAccessible::NoBoundary:
            return side == Side::At ? Stretch{0, box()->shownLength()} : Stretch{};
        case QAccessible::LineBoundary:
        case QAccessible::ParagraphBoundary:
            return lineBeside(side, offset);
        default:
            return pieceBeside(side, offset, boundaryType);
        }
    }

    static qsizetype step(Side side) {
        return side == Side::Before ? -1 : side == Side::After ? 1 : 0;
    }

    // A line with its line end.
    Stretch lineBeside(Side side, qsizetype offset) const {
        const qsizetype line = box()->lineOf(offset) + step(side);
        if (line < 0 || line >= box()->lineCount()) {
            return {};
        }
        return {box()->lineStart(line), lineEnd(line)};
    }

    // Where a line ends with its line end.
    qsizetype lineEnd(qsizetype line) const {
        return line + 1 < box()->lineCount() ? box()->lineStart(line + 1) : box()->shownLength();
    }

    // A character, word or sentence: the pieces of the text between the places where, by
    // Qt's boundary rules, one starts or ends, read from the lines within reach.
    Stretch pieceBeside(Side side, qsizetype offset,
                        QAccessible::TextBoundaryType boundaryType) const {
        const qsizetype from = box()->lineStart(box()->lineOf(offset - Reach));
        const QString nearby = box()->shownText(from, lineEnd(box()->lineOf(offset + Reach)));
        const auto rules = boundaryType == QAccessible::CharBoundary ? QTextBoundaryFinder::Grapheme
                           : boundaryType == QAccessible::WordBoundary
                               ? QTextBoundaryFinder::Word
                               : QTextBoundaryFinder::Sentence;
        QTextBoundaryFinder finder(rules, nearby);
        QList<qsizetype> edges{0};
        for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
            if (at == nearby.size() ||
                finder.boundaryReasons() &
                    (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) {
                edges.append(at);
            }
        }
        const qsizetype relative = offset - from;
        qsizetype piece =
            std::upper_bound(edges.cbegin(), edges.cend(), relative) - edges.cbegin() - 1;
        // At the end of the text: the last word or sentence, but no character.
        if (side == Side::At && relative == nearby.size() &&
            boundaryType != QAccessible::CharBoundary) {
            --piece;
        }
        piece += step(side);
        if (piece < 0 || piece + 1 >= edges.size()) {
            return {};
        }
        return {from + edges[piece], from + edges[piece + 1]};
    }
};

QAccessibleInterface *textBoxAccessible(const QString &, QObject *object) {
    auto *box = dynamic_cast<TextBox *>(object);
    return box != nullptr ? new TextBoxAccessible(box) : nullptr;
}

} // namespace

void installTextBoxAccessibility() {
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(textBoxAccessible);
        installed = true;
    }
}

} // namespace platform
