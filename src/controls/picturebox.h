#pragma once

#include "controls/mousereceiver.h"
#include "controls/twips.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace controls {

// A picture box without border: shows its picture unscaled from the top-left
// corner. Its mouse events carry its Index in its control array and positions
// in pixels.
class PictureBox : public QWidget, public MouseReceiver {
public:
    using MouseHandler = std::function<void(std::int16_t Index, std::int16_t Button,
                                            std::int16_t Shift, float X, float Y)>;

    PictureBox(QWidget *form, const QString &name, std::int16_t index, const TwipsRect &place);

    // Hiding keeps the widget in place, transparent and unpainted: Qt forgets
    // a press whose widget hides, and a picture button hides the pressed one.
    bool Visible() const { return m_visible; }
    void setVisible(bool visible) override;
    // Visible and not beneath a visible picture box at the same place: only then
    // does a screen reader hear of it, so that it reads a picture button once.
    bool seen() const;
    bool Enabled() const { return isEnabled(); }

    void setPicture(const QImage &picture);

    // The colour of the picture's own pixel at (X, Y), red in the lowest byte;
    // -1 outside the box.
    std::int32_t Point(float X, float Y) const;

    MouseHandler MouseDown;
    MouseHandler MouseMove;
    MouseHandler MouseUp;

    bool takesMouse() const override { return isEnabled(); }
    void mouseDown(std::int16_t button, std::int16_t shift, QPointF position) override;
    void mouseMove(std::int16_t buttons, std::int16_t shift, QPointF position) override;
    void mouseUp(std::int16_t button, std::int16_t shift, QPointF position) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void notifySeenChanges();

    std::int16_t m_index;
    QImage m_picture;
    bool m_visible = true;
};

} // namespace controls
