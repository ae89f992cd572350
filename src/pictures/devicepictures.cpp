/*
 * Draws the two device pictures once, on first use. Each device is painted with QPainter on a
 * transparent square layer, then laid on page grey twice. The area the device leaves bare is page
 * grey in the normal picture and a lighter grey in the pressed one. Within the device's own area
 * no pixel is left exactly page grey, and devicePicture returns the pictures by device and pressed
 * state.
 */
#include "pictures/devicepictures.h"

#include "controls/colors.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QRgb>
#include <QString>

#include <array>
#include <cstddef>

namespace pictures {

namespace {

// The bare surround of a pressed picture.
constexpr QRgb pressedGrey = qRgb(230, 230, 230);
// Replaces any device pixel that comes out exactly page grey after compositing.
constexpr QRgb nudgedGrey = qRgb(204, 204, 204);

QFont markingFont(int pixelSize) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(pixelSize);
    return font;
}

void drawQor4710(QPainter &painter) {
    const QRectF board(14.5, 17.5, 137, 140);
    QLinearGradient boardShade(board.topLeft(), board.bottomLeft());
    boardShade.setColorAt(0.0, QColor(38, 92, 160));
    boardShade.setColorAt(1.0, QColor(22, 58, 112));
    painter.setPen(QPen(QColor(12, 34, 66), 1.5));
    painter.setBrush(boardShade);
    painter.drawRoundedRect(board, 9, 9);

    // Four mounting holes, each 10 pixels in from a board corner: a gold ring of radius 5 with a
    // dark centre of radius 2.5.
    const std::array<QPointF, 4> holes{QPointF(board.left() + 10, board.top() + 10),
                                       QPointF(board.right() - 10, board.top() + 10),
                                       QPointF(board.left() + 10, board.bottom() - 10),
                                       QPointF(board.right() - 10, board.bottom() - 10)};
    for (const QPointF &hole : holes) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(214, 174, 74));
        painter.drawEllipse(hole, 5, 5);
        painter.setBrush(QColor(10, 26, 50));
        painter.drawEllipse(hole, 2.5, 2.5);
    }

    const QRectF chip(55, 44, 56, 56);
    constexpr int pinsPerSide = 9;
    constexpr qreal pinPitch = 5.6;
    constexpr qreal pinLength = 7;
    // Centres the nine pins on a side: eight pitches take 44.8 of the chip's 56, so the first pin
    // centre sits 5.6 in, at 60.6.
    const qreal firstPin = chip.left() + (chip.width() - (pinsPerSide - 1) * pinPitch) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(198, 204, 214));
    for (int i = 0; i < pinsPerSide; ++i) {
        // Pins are 2.6 wide, so 1.3 is taken off to centre each pin on its position.
        const qreal along = firstPin + i * pinPitch - 1.3;
        // The chip is square, so the top-edge offsets also serve the left and right sides, shifted
        // from the left edge to the top: 44 - 55 + along, the first being 48.3.
        const qreal down = chip.top() - chip.left() + along;
        painter.drawRect(QRectF(along, chip.top() - pinLength, 2.6, pinLength));
        painter.drawRect(QRectF(along, chip.bottom(), 2.6, pinLength));
        painter.drawRect(QRectF(chip.left() - pinLength, down, pinLength, 2.6));
        painter.drawRect(QRectF(chip.right(), down, pinLength, 2.6));
    }
    QLinearGradient chipShade(chip.topLeft(), chip.bottomRight());
    chipShade.setColorAt(0.0, QColor(66, 71, 80));
    chipShade.setColorAt(1.0, QColor(28, 31, 36));
    painter.setPen(QPen(QColor(16, 18, 22), 1));
    painter.setBrush(chipShade);
    painter.drawRoundedRect(chip, 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(92, 98, 108));
    painter.drawEllipse(QPointF(chip.left() + 7, chip.top() + 7), 2.5, 2.5);
    painter.setPen(QColor(222, 226, 232));
    painter.setFont(markingFont(16));
    painter.drawText(QRectF(chip.left(), chip.top() + 12, chip.width(), 18), Qt::AlignCenter,
                     QStringLiteral("QOR"));
    painter.setFont(markingFont(12));
    painter.drawText(QRectF(chip.left(), chip.top() + 30, chip.width(), 14), Qt::AlignCenter,
                     QStringLiteral("4710"));

    painter.setPen(QColor(236, 240, 246));
    painter.setFont(markingFont(9));
    painter.drawText(QRectF(board.left(), 113, board.width(), 11), Qt::AlignCenter,
                     QStringLiteral("QOR 4710"));

    // Ten pads of 4 pixels at a 9.4 pitch start 4 in from the left; the last ends at 128.1, inside
    // the header's right edge at 131.5.
    const QRectF header(35.5, 129.5, 96, 12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(26, 28, 32));
    painter.drawRoundedRect(header, 2, 2);
    painter.setBrush(QColor(226, 186, 82));
    for (int i = 0; i < 10; ++i) {
        painter.drawRect(QRectF(header.left() + 4 + i * 9.4, header.top() + 4, 4, 4));
    }

    painter.setBrush(QColor(64, 214, 110));
    painter.drawRoundedRect(QRectF(122, 30, 8, 5), 1.5, 1.5);
    painter.setBrush(QColor(218, 206, 170));
    painter.drawRect(QRectF(36, 30, 9, 4.5));
    painter.drawRect(QRectF(36, 38, 9, 4.5));
}

void drawCorvex(QPainter &painter) {
    const QRectF flange(50.5, 16.5, 67, 15);
    painter.setPen(QPen(QColor(112, 118, 128), 1));
    painter.setBrush(QColor(196, 202, 210));
    painter.drawRoundedRect(flange, 3, 3);
    painter.setBrush(QColor(120, 126, 136));
    painter.drawEllipse(QPointF(flange.left() + 6, flange.center().y()), 2.5, 2.5);
    painter.drawEllipse(QPointF(flange.right() - 6, flange.center().y()), 2.5, 2.5);
    // A socket narrowing downward, from 63–105 at the top to 67–101 at the bottom, with a row of
    // five pins over a row of four set half the 7-pixel pitch across.
    const QPolygonF socket{{63, 19.5}, {105, 19.5}, {101, 28.5}, {67, 28.5}};
    painter.setPen(QPen(QColor(70, 74, 82), 1));
    painter.setBrush(QColor(40, 44, 50));
    painter.drawPolygon(socket);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(226, 186, 82));
    for (int i = 0; i < 5; ++i) {
        painter.drawEllipse(QPointF(70 + i * 7, 22.5), 1.3, 1.3);
    }
    for (int i = 0; i < 4; ++i) {
        painter.drawEllipse(QPointF(73.5 + i * 7, 26), 1.3, 1.3);
    }

    // Drawn after the flange and socket, so it covers the flange from y 30.5 down to its bottom at
    // 31.5.
    const QRectF body(28.5, 30.5, 111, 127);
    QLinearGradient bodyShade(body.topLeft(), body.bottomRight());
    bodyShade.setColorAt(0.0, QColor(248, 160, 66));
    bodyShade.setColorAt(1.0, QColor(214, 100, 18));
    painter.setPen(QPen(QColor(150, 70, 10), 1.5));
    painter.setBrush(bodyShade);
    painter.drawRoundedRect(body, 32, 32);

    const QRectF panel = body.adjusted(11, 11, -11, -11);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 44, 52));
    painter.drawRoundedRect(panel, 22, 22);

    // Inset 13 at each side of the panel and 32 high; the READY text takes its top part and a bar
    // sits 10 above its bottom.
    const QRectF screen(panel.left() + 13, panel.top() + 12, panel.width() - 26, 32);
    QLinearGradient screenShade(screen.topLeft(), screen.bottomLeft());
    screenShade.setColorAt(0.0, QColor(160, 230, 210));
    screenShade.setColorAt(1.0, QColor(104, 190, 168));
    painter.setBrush(screenShade);
    painter.drawRoundedRect(screen, 4, 4);
    painter.setPen(QColor(24, 78, 66));
    painter.setFont(markingFont(10));
    painter.drawText(screen.adjusted(0, 2, 0, -14), Qt::AlignCenter, QStringLiteral("READY"));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(34, 108, 92));
    painter.drawRect(QRectF(screen.left() + 8, screen.bottom() - 10, screen.width() - 16, 4));

    painter.setPen(QColor(250, 250, 250));
    painter.setFont(markingFont(14));
    painter.drawText(QRectF(panel.left(), screen.bottom() + 6, panel.width(), 18), Qt::AlignCenter,
                     QStringLiteral("CORVEX"));

    // The keys sit 38 below the screen: two grey ones 22 to either side of the panel's centre and
    // a larger green one between them.
    const qreal keysY = screen.bottom() + 38;
    painter.setPen(QPen(QColor(22, 24, 28), 1));
    painter.setBrush(QColor(96, 102, 112));
    painter.drawEllipse(QPointF(panel.center().x() - 22, keysY), 6, 6);
    painter.drawEllipse(QPointF(panel.center().x() + 22, keysY), 6, 6);
    painter.setBrush(QColor(72, 196, 110));
    painter.drawEllipse(QPointF(panel.center().x(), keysY), 9, 9);
}

// A transparent premultiplied square, so every pixel draw leaves untouched keeps alpha 0 and
// onBackground can tell it from the device.
QImage deviceLayer(int size, void (*draw)(QPainter &)) {
    QImage layer(size, size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    draw(painter);
    return layer;
}

// Edges blend into the page grey in both pictures, so that pressing changes nothing but the
// untouched surround.
QImage onBackground(const QImage &layer, QRgb surround) {
    const QRgb pageGrey = controls::PageGrey.rgb();
    QImage image(layer.size(), QImage::Format_RGB32);
    image.fill(pageGrey);
    {
        // Scoped so the painter finishes before the scan lines are written directly.
        QPainter painter(&image);
        painter.drawImage(0, 0, layer);
    }
    for (int y = 0; y < image.height(); ++y) {
        // Both formats hold 32 bits a pixel, so each scan line reads as a row of QRgb.
        auto *pixels = reinterpret_cast<QRgb *>(image.scanLine(y));
        const auto *device = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A pixel the layer leaves fully transparent gets the surround; any other pixel that
            // composites to exactly page grey is moved to the nudged grey.
            if (qAlpha(device[x]) == 0) {
                pixels[x] = surround;
            } else if (pixels[x] == pageGrey) {
                pixels[x] = nudgedGrey;
            }
        }
    }
    return image;
}

} // namespace

const QImage &devicePicture(Device device, bool pressed) {
    static const auto pictures = [] {
        // The layers are 175 and 168 pixels square, so the two pictures differ in size.
        const std::array<QImage, 2> layers{deviceLayer(175, drawQor4710),
                                           deviceLayer(168, drawCorvex)};
        std::array<std::array<QImage, 2>, 2> made;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            made[i][0] = onBackground(layers[i], controls::PageGrey.rgb());
            made[i][1] = onBackground(layers[i], pressedGrey);
        }
        return made;
    }();
    // The device's value indexes in the order of layers: the first value picks the QOR 4710
    // drawing, the second the Corvex.
    return pictures[static_cast<std::size_t>(device)][pressed ? 1 : 0];
}

} // namespace pictures
