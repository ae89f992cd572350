#pragma once

#include "controls/mousereceiver.h"
#include "controls/twips.h"

#include <QLabel>

namespace controls {

// A label: opaque, navy text on the page grey unless told otherwise. It takes
// the mouse events over it (it has no handlers), so that a press on a label
// does not drag its page.
class Label : public QLabel, public MouseReceiver {
public:
    Label(QWidget *form, const QString &name, const TwipsRect &place, Qt::Alignment alignment,
          float fontPoints);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }

    bool Visible() const { return !isHidden(); }

    float Width() const { return m_width; }
    void setWidth(float twips);

    void setColors(const QColor &text, const QColor &back);
    void setSingleBorder();

    void mouseDown(std::int16_t, std::int16_t, QPointF) override {}
    void mouseMove(std::int16_t, std::int16_t, QPointF) override {}
    void mouseUp(std::int16_t, std::int16_t, QPointF) override {}

private:
    float m_width;
};

} // namespace controls
