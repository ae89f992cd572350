/*
 * Draws the button pictures with QPainter on first use. Each caption gets a blue pill of its
 * width, then two copies of it captioned in white and in a dark colour. These are kept for the
 * life of the program and looked up by caption and pressed state.
 */
#include "pictures/buttonpictures.h"

#include "controls/colors.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>

#include <array>
#include <cstddef>

namespace pictures {

namespace {

struct ButtonLook {
    const char *text;
    int width;
};

// In the order of ButtonCaption.
constexpr std::array<ButtonLook, 5> buttonLooks{{
    {"EXIT", 70},
    {"BACK", 70},
    {"NEXT", 70},
    {"OK", 70},
    {"PROGRAM", 86},
}};

constexpr int buttonHeight = 30;

// Filled with page grey first, so the corners outside the rounded outline match the page.
QImage pill(int width) {
    QImage image(width, buttonHeight, QImage::Format_RGB32);
    image.fill(controls::PageGrey);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the one-pixel pen falls on whole pixels: for width 70 the outline
    // spans 0.5 to 69.5.
    const QRectF outline(0.5, 0.5, width - 1.0, buttonHeight - 1.0);
    QLinearGradient shade(0, 0, 0, buttonHeight);
    shade.setColorAt(0.0, QColor(74, 144, 226));
    shade.setColorAt(1.0, QColor(24, 88, 176));
    painter.setPen(QPen(QColor(18, 66, 138), 1.0));
    painter.setBrush(shade);
    // Half the height, 14.5, so both ends are half circles.
    const qreal radius = outline.height() / 2;
    painter.drawRoundedRect(outline, radius, radius);
    return image;
}

QImage captioned(const QImage &base, const char *text, const QColor &colour) {
    QImage image = base;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRectF(0, 0, image.width(), image.height()), Qt::AlignCenter,
                     QString::fromLatin1(text));
    return image;
}

} // namespace

const QImage &buttonPicture(ButtonCaption caption, bool pressed) {
    static const auto pictures = [] {
        std::array<std::array<QImage, 2>, buttonLooks.size()> made;
        for (std::size_t i = 0; i < buttonLooks.size(); ++i) {
            const QImage base = pill(buttonLooks[i].width);
            made[i][0] = captioned(base, buttonLooks[i].text, Qt::white);
            made[i][1] = captioned(base, buttonLooks[i].text, QColor(64, 0, 64));
        }
        return made;
    }();
    // Indexes by the enum's value, so ButtonCaption and buttonLooks must stay in the same order.
    return pictures[static_cast<std::size_t>(caption)][pressed ? 1 : 0];
}

QString buttonText(ButtonCaption caption) {
    return QString::fromLatin1(buttonLooks[static_cast<std::size_t>(caption)].text);
}

} // namespace pictures
