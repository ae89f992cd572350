/*
 * Draws its picture from the top left while its own Visible is set, answers the color at a point,
 * and passes mouse presses, moves and releases to the MouseDown, MouseMove and MouseUp handlers,
 * when set, with its index. That Visible is kept apart from the widget's: a hidden box stays shown
 * as a widget but paints nothing and lets the mouse through.
 */
#include "platform/picturebox.h"

#include <QPainter>

#include <cmath>

namespace platform {

PictureBox::PictureBox(QWidget *form, const QString &name, std::int16_t index,
                       const TwipsRect &place)
    : QWidget(form)
    , m_index(index) {
    setObjectName(QStringLiteral("%1(%2)").arg(name).arg(index));
    setGeometry(place.toPixels());
    setMouseTracking(true);
    // Shown explicitly, so that showing the form leaves its Visible alone.
    QWidget::setVisible(true);
}

void PictureBox::setVisible(bool visible) {
    m_visible = visible;
    // Hidden, the box lets clicks reach whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    update();
}

void PictureBox::setPicture(const QImage &picture) {
    m_picture = picture;
    update();
}

std::int32_t PictureBox::Point(float X, float Y) const {
    // Floor, not truncation: X = -0.5 gives -1, outside the box, not column 0.
    const int x = static_cast<int>(std::floor(X));
    const int y = static_cast<int>(std::floor(Y));
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return -1;
    }
    // Inside the box but past the picture's edge, the window background is the color.
    const QColor color =
        m_picture.valid(x, y) ? m_picture.pixelColor(x, y) : palette().color(QPalette::Window);
    // Red in the low byte, then green, then blue: pure blue (0,0,255) gives 16711680.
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
    if (!m_visible) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

} // namespace platform
