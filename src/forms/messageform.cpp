/*
 * Builds a message form from a MessageLayout: a fixed-size form with two labels and an OK picture
 * button. OK's release hides the form, unloads its shared instance through unloadSelf, then runs
 * afterClosing.
 */
#include "forms/messageform.h"

namespace forms {

namespace {

constexpr float MessageWidth = 4515;
constexpr float MessageHeight = 1950;
constexpr controls::TwipsRect OKButtonPlace{2070, 1245, 1050, 450};
const QColor YellowEdge{227, 216, 0};
constexpr controls::TwipsRect CentredLine1{975, 405, 3210, 495};
constexpr controls::TwipsRect CentredLine2{975, 765, 3225, 435};

} // namespace

MessageLayout centredLayout(const QString &name, pictures::MessageTopic topic, const QString &line1,
                            const QString &line2) {
    return {name,
            DialogCaption,
            topic,
            false,
            line1,
            CentredLine1,
            line2,
            CentredLine2,
            Qt::AlignHCenter,
            PictureButton::PressedPicture::Hidden};
}

MessageForm::MessageForm(const MessageLayout &layout)
    : Form(layout.name, MessageWidth, MessageHeight)
    , Label1(this, QStringLiteral("Label1"), layout.line1Place, layout.alignment, 9.75f)
    , Label2(this, QStringLiteral("Label2"), layout.line2Place, layout.alignment, 9.75f)
    , OKButton(this, QStringLiteral("OKButton"), OKButtonPlace, pictures::ButtonCaption::Ok,
               layout.pressedOk) {
    setWindowTitle(layout.title);
    // Only layouts that ask for it get the yellow back colour; the others keep the form's default.
    if (layout.yellowEdge) {
        setBackColor(YellowEdge);
    }
    setPicture(pictures::messageBackground(layout.topic));
    Label1.setCaption(layout.line1);
    Label2.setCaption(layout.line2);
    // Raised in this order so that OK's normal picture ends on top, above its pressed picture, and
    // both stand above Label2.
    Label2.raise();
    OKButton(1).raise();
    OKButton(0).raise();
    OKButton.wire(this, &MessageForm::OKButton_MouseDown, &MessageForm::OKButton_MouseUp);
}

void MessageForm::OKButton_MouseDown(std::int16_t, std::int16_t, std::int16_t, float, float) {
    OKButton.press();
}

void MessageForm::OKButton_MouseUp(std::int16_t, std::int16_t, std::int16_t, float, float) {
    OKButton.release();
    Hide();
    // SharedForm clears its pointer before unloading, so instance() called within afterClosing
    // would create a new form rather than return this one.
    unloadSelf();
    afterClosing();
}

} // namespace forms
