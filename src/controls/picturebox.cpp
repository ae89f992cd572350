/*
 * Draws an image in a widget placed in twips, and hands its mouse events, together with the box's
 * index, to the MouseDown, MouseMove and MouseUp callbacks. The box's Visible flag is kept apart
 * from Qt's visibility: the box stays shown to Qt, while an invisible box paints nothing and lets
 * the mouse pass through. For screen readers, the boxes that share one geometry form a stack, and
 * a box is reported seen only when it is visible and no visible box lies above it; each change of
 * Visible notifies every box in that stack.
 */
#include "controls/picturebox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include <cmath>
#include <mutex>

namespace controls {

namespace {

// A picture box as a screen reader meets it: a button when it acts on the mouse,
// reported invisible whenever the eye cannot see it.
class PictureBoxAccessible : public QAccessibleWidget {
public:
    explicit PictureBoxAccessible(PictureBox *box)
        : QAccessibleWidget(box) {}

    QAccessible::Role role() const override {
        const auto *box = static_cast<const PictureBox *>(widget());
        // A box with a MouseUp handler is reported as a button, any other as a graphic.
        return box->MouseUp ? QAccessible::Button : QAccessible::Graphic;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (!static_cast<const PictureBox *>(widget())->seen()) {
            state.invisible = true;
        }
        return state;
    }
};

// Returning null for other objects leaves them to the accessible interfaces Qt would otherwise
// use.
QAccessibleInterface *pictureBoxAccessible(const QString &, QObject *object) {
    auto *box = dynamic_cast<PictureBox *>(object);
    return box != nullptr ? new PictureBoxAccessible(box) : nullptr;
}

// The result includes the box itself, in the parent's child order, which is the stacking order
// from bottom to top; a sibling counts only when its geometry equals the box's exactly.
QList<PictureBox *> siblingsAt(const QWidget *box) {
    QList<PictureBox *> boxes;
    for (QObject *child : box->parentWidget()->children()) {
        auto *sibling = dynamic_cast<PictureBox *>(child);
        if (sibling != nullptr && sibling->geometry() == box->geometry()) {
            boxes.append(sibling);
        }
    }
    return boxes;
}

} // namespace

PictureBox::PictureBox(QWidget *form, const QString &name, std::int16_t index,
                       const TwipsRect &place)
    : QWidget(form)
    , m_index(index) {
    // The name carries the index, so "Key" with index 3 becomes "Key(3)".
    setObjectName(QStringLiteral("%1(%2)").arg(name).arg(index));
    setGeometry(place.toPixels());
    setMouseTracking(true);
    // The factory is installed when the first box is built and never again, however many boxes
    // follow.
    static std::once_flag accessibleInstalled;
    std::call_once(accessibleInstalled, [] { QAccessible::installFactory(pictureBoxAccessible); });
    // Shown explicitly, so that showing the form leaves its Visible alone.
    QWidget::setVisible(true);
}

void PictureBox::setVisible(bool visible) {
    if (visible == m_visible) {
        return;
    }
    m_visible = visible;
    // An invisible box is still shown to Qt, so it is made transparent to let presses fall to the
    // widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    update();
    notifySeenChanges();
}

bool PictureBox::seen() const {
    if (!m_visible) {
        return false;
    }
    // Children stack bottom to top in the order of the parent's list.
    const QList<PictureBox *> stack = siblingsAt(this);
    // Any visible box later in the stack covers this one; for boxes A, B and C at one place with
    // only A and C visible, A is not seen and C is.
    for (qsizetype above = stack.indexOf(this) + 1; above < stack.size(); ++above) {
        if (stack[above]->Visible()) {
            return false;
        }
    }
    return true;
}

void PictureBox::notifySeenChanges() {
    if (!QAccessible::isActive()) {
        return;
    }
    // Only the invisible flag is said to change, and every box of the stack is told, since one
    // box's Visible can change whether the others are seen.
    QAccessible::State changed;
    changed.invisible = true;
    for (PictureBox *box : siblingsAt(this)) {
        QAccessibleStateChangeEvent event(box, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void PictureBox::setPicture(const QImage &picture) {
    m_picture = picture;
    update();
}

std::int32_t PictureBox::Point(float X, float Y) const {
    // Coordinates are floored, so 2.7 reads pixel 2 and -0.5 becomes -1, which lies off the box.
    const int x = static_cast<int>(std::floor(X));
    const int y = static_cast<int>(std::floor(Y));
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return -1;
    }
    // A point inside the box but outside the image reads the palette's Window color.
    const QColor color =
        m_picture.valid(x, y) ? m_picture.pixelColor(x, y) : palette().color(QPalette::Window);
    // Packed with red lowest: red 255, green 128 and blue 0 give 255 + 128 × 256 = 33023.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void PictureBox::mouseDown(std::int16_t button, std::int16_t shift, QPointF position) {
    if (MouseDown) {
        MouseDown(m_index, button, shift, static_cast<float>(position.x()),
                  static_cast<float>(position.y()));
    }
}

void PictureBox::mouseMove(std::int16_t buttons, std::int16_t shift, QPointF position) {
    if (MouseMove) {
        MouseMove(m_index, buttons, shift, static_cast<float>(position.x()),
                  static_cast<float>(position.y()));
    }
}

void PictureBox::mouseUp(std::int16_t button, std::int16_t shift, QPointF position) {
    if (MouseUp) {
        MouseUp(m_index, button, shift, static_cast<float>(position.x()),
                static_cast<float>(position.y()));
    }
}

void PictureBox::paintEvent(QPaintEvent *) {
    // An invisible box draws nothing, so whatever lies beneath it shows through.
    if (!m_visible) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

} // namespace controls
