/*
 * Paints one fixed 300 x 130 message background per topic: page grey, a 3-pixel blue frame, and a
 * small antialiased icon in the icon box. messageBackground builds all four images on its first
 * call by handing each icon routine to messagePicture, then returns references to those same
 * images. Each icon routine draws with the box's top-left as (0,0), because messagePicture
 * translates and clips the painter first. Within an icon, a later shape covers an earlier one, so
 * badges are drawn last.
 */
#include "pictures/messagepictures.h"

#include "controls/colors.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <array>
#include <cstddef>

namespace pictures {

namespace {

// The frame and the outlines of the page and clock icons use the same blue.
const QColor frameBlue(0, 64, 128);
const QColor outline(24, 40, 64);
const QColor alarmRed(208, 40, 36);

// The labels and the OK button start right and below of it.
const QRect iconBox(15, 14, 37, 36);

// An 18-wide, 16-high triangle hanging from apex, with a stroke from 5.5 to 9.5 below it and a dot
// at 13. For the file icon, apex (26, 17.5) spans x 17..35 and y 17.5..33.5, which covers the
// page's lower right corner.
void drawWarningBadge(QPainter &painter, const QPointF &apex) {
    const QPolygonF triangle{apex, apex + QPointF(9, 16), apex + QPointF(-9, 16)};
    painter.setPen(QPen(QColor(120, 78, 0), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(250, 188, 20));
    painter.drawPolygon(triangle);
    painter.setPen(QPen(outline, 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(apex + QPointF(0, 5.5), apex + QPointF(0, 9.5));
    // With the round-capped 2.2 pen, the point comes out as a round dot of about that width.
    painter.drawPoint(apex + QPointF(0, 13));
}

// Radius 8 with a light rim, so the badge stands out from the drive it overlaps. At (26.5, 26) it
// spans x 18.5..34.5 and y 18..34.
void drawCrossBadge(QPainter &painter, const QPointF &centre) {
    painter.setPen(QPen(QColor(250, 250, 250), 1.5));
    painter.setBrush(alarmRed);
    painter.drawEllipse(centre, 8, 8);
    painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(-3.2, -3.2), centre + QPointF(3.2, 3.2));
    painter.drawLine(centre + QPointF(-3.2, 3.2), centre + QPointF(3.2, -3.2));
}

// Coordinates end in .5 so that the thin strokes fall on pixel centres. The 7 x 7 cut at the top
// right is filled again below as the folded corner.
void drawFileProblem(QPainter &painter) {
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(19.5, 1.5);
    page.lineTo(26.5, 8.5);
    page.lineTo(26.5, 33.5);
    page.lineTo(3.5, 33.5);
    page.closeSubpath();
    painter.setPen(QPen(frameBlue, 1.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(page);
    painter.setBrush(QColor(200, 216, 236));
    painter.drawPolygon(QPolygonF{{19.5, 1.5}, {19.5, 8.5}, {26.5, 8.5}});
    painter.setPen(QPen(QColor(150, 170, 196), 1.6));
    // Text lines at y 13, 17, 21, 25 and 29, long (to x 22) and short (to x 17) in turn.
    for (int line = 0; line < 5; ++line) {
        const qreal y = 13 + line * 4;
        painter.drawLine(QPointF(8, y), QPointF(line % 2 == 0 ? 22 : 17, y));
    }
    drawWarningBadge(painter, QPointF(26, 17.5));
}

// The cable is drawn first so that the boot, drawn last at y 15.5..22.5, hides its start at y 20.
void drawPortProblem(QPainter &painter) {
    painter.setPen(QPen(outline, 3.5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath cable;
    cable.moveTo(18.5, 20);
    cable.cubicTo(18.5, 30, 29, 25, 30, 32.5);
    painter.drawPath(cable);

    const QRectF flange(1.5, 3.5, 34, 12);
    painter.setPen(QPen(outline, 1.2));
    painter.setBrush(QColor(190, 198, 208));
    painter.drawRoundedRect(flange, 2.5, 2.5);
    painter.setBrush(QColor(110, 118, 130));
    painter.drawEllipse(QPointF(5.5, 9.5), 1.8, 1.8);
    painter.drawEllipse(QPointF(31.5, 9.5), 1.8, 1.8);
    painter.setBrush(QColor(44, 50, 60));
    painter.drawPolygon(QPolygonF{{9.5, 5.5}, {27.5, 5.5}, {25.5, 13.5}, {11.5, 13.5}});
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(236, 196, 90));
    // Five pins above four, three apart, painted without a pen so each stays a plain dot.
    for (int i = 0; i < 5; ++i) {
        painter.drawEllipse(QPointF(12.5 + i * 3, 8), 0.9, 0.9);
    }
    for (int i = 0; i < 4; ++i) {
        painter.drawEllipse(QPointF(14 + i * 3, 11.2), 0.9, 0.9);
    }
    QLinearGradient boot(QPointF(12, 0), QPointF(25, 0));
    boot.setColorAt(0.0, QColor(64, 110, 170));
    boot.setColorAt(1.0, QColor(30, 70, 126));
    painter.setPen(QPen(outline, 1.2));
    painter.setBrush(boot);
    painter.drawRoundedRect(QRectF(12.5, 15.5, 12, 7), 2, 2);
}

// The stops at 0.55 and 0.56 make a hard edge rather than a blend. Over the 20-pixel height
// starting at y 7.5, that edge falls near y 18.5.
void drawBadDrive(QPainter &painter) {
    const QRectF drive(1.5, 7.5, 31, 20);
    QLinearGradient shade(drive.topLeft(), drive.bottomLeft());
    shade.setColorAt(0.0, QColor(196, 204, 216));
    shade.setColorAt(0.55, QColor(150, 160, 176));
    shade.setColorAt(0.56, QColor(96, 108, 126));
    shade.setColorAt(1.0, QColor(80, 92, 110));
    painter.setPen(QPen(outline, 1.3));
    painter.setBrush(shade);
    painter.drawRoundedRect(drive, 3, 3);
    painter.setPen(QPen(QColor(24, 30, 40), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5.5, 22.5), QPointF(15.5, 22.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 230, 120));
    painter.drawEllipse(QPointF(5.5, 12), 1.5, 1.5);
    drawCrossBadge(painter, QPointF(26.5, 26));
}

void drawNoReply(QPainter &painter) {
    const QRectF board(1.5, 2.5, 25, 23);
    painter.setPen(QPen(QColor(12, 34, 66), 1.2));
    painter.setBrush(QColor(32, 80, 146));
    painter.drawRoundedRect(board, 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(198, 204, 214));
    // The pins at x 7, 11, 15 and 19 end at y 8.5 and start at y 19.5, exactly at the chip body's
    // edges.
    for (int i = 0; i < 4; ++i) {
        const qreal along = 7 + i * 4;
        painter.drawRect(QRectF(along, 5.5, 1.6, 3));
        painter.drawRect(QRectF(along, 19.5, 1.6, 3));
    }
    painter.setBrush(QColor(36, 40, 46));
    painter.drawRoundedRect(QRectF(5.5, 8.5, 16, 11), 1.5, 1.5);

    // A clock face of radius 8.5 spans x 17.5..34.5 and y 16.5..33.5, inside the 37 x 36 box even
    // with its 1.8 pen.
    const QPointF centre(26, 25);
    painter.setPen(QPen(frameBlue, 1.8));
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, 8.5, 8.5);
    painter.setPen(QPen(alarmRed, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, centre + QPointF(0, -5.5));
    painter.drawLine(centre, centre + QPointF(4, 2));
}

QImage messagePicture(void (*drawIcon)(QPainter &)) {
    QImage image(300, 130, QImage::Format_RGB32);
    image.fill(controls::PageGrey);
    QPainter painter(&image);
    constexpr int frameWidth = 3;
    painter.fillRect(0, 0, image.width(), frameWidth, frameBlue);
    painter.fillRect(0, image.height() - frameWidth, image.width(), frameWidth, frameBlue);
    painter.fillRect(0, 0, frameWidth, image.height(), frameBlue);
    painter.fillRect(image.width() - frameWidth, 0, frameWidth, image.height(), frameBlue);
    // The clip is set before the translate, so it stays at the box in image coordinates. Set
    // afterwards, it would move 15 right and 14 down.
    painter.setClipRect(iconBox);
    painter.translate(iconBox.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    drawIcon(painter);
    return image;
}

} // namespace

// The lambda runs once, on the first call. The cast topic indexes the array, so the array must
// follow MessageTopic's declared order, and each new topic needs an entry here.
const QImage &messageBackground(MessageTopic topic) {
    static const auto pictures = [] {
        // In the order of MessageTopic.
        return std::array<QImage, 4>{messagePicture(drawFileProblem),
                                     messagePicture(drawPortProblem), messagePicture(drawBadDrive),
                                     messagePicture(drawNoReply)};
    }();
    return pictures[static_cast<std::size_t>(topic)];
}

} // namespace pictures
