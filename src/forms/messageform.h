#pragma once

#include "controls/form.h"
#include "controls/label.h"
#include "controls/sharedform.h"
#include "forms/picturebutton.h"
#include "forms/sharedcode.h"
#include "pictures/messagepictures.h"

#include <cstdint>

namespace forms {

// What a message form shows: its picture, its two fixed lines and where they stand.
struct MessageLayout {
    QString name;
    QString title;
    pictures::MessageTopic topic;
    bool yellowEdge;
    QString line1;
    controls::TwipsRect line1Place;
    QString line2;
    controls::TwipsRect line2Place;
    Qt::Alignment alignment;
    PictureButton::PressedPicture pressedOk;
};

// The window title of the message forms; no part of the window shows it.
inline const QString DialogCaption = QStringLiteral("Dialog Caption");
// Where " Please select another file." stands.
inline constexpr controls::TwipsRect PleaseSelectAnotherPlace{1320, 765, 2835, 270};

// The layout of a message form whose two lines stand centred, one above the other.
MessageLayout centredLayout(const QString &name, pictures::MessageTopic topic, const QString &line1,
                            const QString &line2);

// A small fixed window that reports a failure over a page: two lines and OK.
// It is not modal, has no owner and cannot be dragged.
class MessageForm : public controls::Form {
public:
    controls::Label Label1;
    controls::Label Label2;
    PictureButton OKButton;

    void OKButton_MouseDown(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                            float Y);
    void OKButton_MouseUp(std::int16_t Index, std::int16_t Button, std::int16_t Shift, float X,
                          float Y);

protected:
    explicit MessageForm(const MessageLayout &layout);

    virtual void unloadSelf() = 0;
    // What OK does once the form is gone, beyond closing it.
    virtual void afterClosing() {}
};

// A message form with its one shared instance.
template <typename T> class MessageFormOf : public MessageForm, public controls::SharedForm<T> {
protected:
    using MessageForm::MessageForm;
    void unloadSelf() override { controls::SharedForm<T>::Unload(); }
};

// The message-form display: load the form, centre it over the page's present
// rectangle and show it, not modal; the caller goes on at once.
template <typename Message> void showMessageForm(const controls::Form &page) {
    Message &message = Message::instance();
    float ParentLeft = page.Left();
    float ParentTop = page.Top();
    float ParentWidth = page.Width();
    float ParentHeight = page.Height();
    float ChildWidth = message.Width();
    float ChildHeight = message.Height();
    float ChildLeft = 0;
    float ChildTop = 0;
    CenterPosition(ParentLeft, ParentTop, ParentWidth, ParentHeight, ChildLeft, ChildTop,
                   ChildWidth, ChildHeight);
    message.setLeft(ChildLeft);
    message.setTop(ChildTop);
    message.Show();
}

} // namespace forms
