/*
 * Tracks, across all forms, the active form in s_active and the visible forms in stacking order in
 * s_stacking. Show, or a press through windowPressed, puts a form on top of that list and makes it
 * active, and Form_Activate runs only when the active form changes. Hide and destruction take the
 * form off the list and, if it was active, pass activation to the form now on top. Mouse events
 * arrive from MouseRouter in pixels and reach the Form_Mouse handlers in twips.
 */
#include "controls/form.h"

#include "controls/mouserouter.h"
#include "controls/twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace controls {

namespace {

Form *s_active = nullptr;
// Visible forms, bottom to top.
std::vector<Form *> s_stacking;

} // namespace

Form::Form(const QString &name, float widthTwips, float heightTwips)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_width(widthTwips)
    , m_height(heightTwips) {
    // The router is installed once, however many forms are made, so every form gets its mouse
    // events through it.
    MouseRouter::install();
    setObjectName(name);
    setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    setMouseTracking(true);
    place();
}

Form::~Form() {
    leaveStacking();
}

void Form::setLeft(float left) {
    m_left = left;
    place();
}

void Form::setTop(float top) {
    m_top = top;
    place();
}

void Form::place() {
    move(twipsToPixels(m_left), twipsToPixels(m_top));
}

Form *Form::activeForm() {
    return s_active;
}

void Form::Show() {
    // Centering happens on the first Show only, so a form that was moved and is shown again stays
    // where it was.
    if (!m_shownBefore && m_startUpPosition == StartUpPosition::CenterScreen) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        m_left = pixelsToTwips(screen.x()) + (pixelsToTwips(screen.width()) - m_width) / 2;
        m_top = pixelsToTwips(screen.y()) + (pixelsToTwips(screen.height()) - m_height) / 2;
        place();
    }
    m_shownBefore = true;
    if (isHidden()) {
        show();
    }
    // Run on every Show, also when the form was already visible, so that showing a form behind
    // others brings it forward and makes it active.
    activateWindow();
    bringToTop();
    makeActive();
}

void Form::Hide() {
    hide();
    leaveStacking();
}

void Form::unloadForm() {
    Hide();
    deleteLater();
}

void Form::leaveStacking() {
    // The form leaves the list before a successor is picked, so it never passes activation to
    // itself.
    s_stacking.erase(std::remove(s_stacking.begin(), s_stacking.end(), this), s_stacking.end());
    if (s_active != this) {
        return;
    }
    s_active = nullptr;
    // With no visible form left, no form is active until the next Show.
    if (!s_stacking.empty()) {
        Form *next = s_stacking.back();
        next->activateWindow();
        next->makeActive();
    }
}

void Form::windowPressed() {
    if (s_active == this || isHidden()) {
        return;
    }
    bringToTop();
    makeActive();
}

void Form::bringToTop() {
    raise();
    // Removing before pushing keeps each form in the list once.
    s_stacking.erase(std::remove(s_stacking.begin(), s_stacking.end(), this), s_stacking.end());
    s_stacking.push_back(this);
}

void Form::makeActive() {
    if (s_active == this) {
        return;
    }
    s_active = this;
    Form_Activate();
}

void Form::mouseDown(std::int16_t button, std::int16_t shift, QPointF position) {
    Form_MouseDown(button, shift, pixelsToTwips(position.x()), pixelsToTwips(position.y()));
}

void Form::mouseMove(std::int16_t buttons, std::int16_t shift, QPointF position) {
    Form_MouseMove(buttons, shift, pixelsToTwips(position.x()), pixelsToTwips(position.y()));
}

void Form::mouseUp(std::int16_t button, std::int16_t shift, QPointF position) {
    Form_MouseUp(button, shift, pixelsToTwips(position.x()), pixelsToTwips(position.y()));
}

void Form::Form_MouseDown(std::int16_t, std::int16_t, float, float) {}
void Form::Form_MouseMove(std::int16_t, std::int16_t, float, float) {}
void Form::Form_MouseUp(std::int16_t, std::int16_t, float, float) {}

void Form::setPicture(const QImage &picture) {
    m_picture = picture;
    update();
}

void Form::setBackColor(const QColor &color) {
    QPalette colors = palette();
    colors.setColor(QPalette::Window, color);
    setPalette(colors);
    setAutoFillBackground(true);
}

void Form::paintEvent(QPaintEvent *) {
    if (!m_picture.isNull()) {
        QPainter painter(this);
        painter.drawImage(0, 0, m_picture);
    }
}

void Form::closeEvent(QCloseEvent *event) {
    // Ignoring the event keeps the window open; only closeRequested decides what happens.
    event->ignore();
    closeRequested();
}

} // namespace controls
