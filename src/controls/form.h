#pragma once

#include "controls/mousereceiver.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace controls {

// A fixed-size window without border, placed and sized in twips, with the
// activation the forms rely on: the toolkit itself knows the active form, so
// that Form_Activate runs exactly when the active form changes.
class Form : public QWidget, public MouseReceiver {
public:
    Form(const QString &name, float widthTwips, float heightTwips);
    ~Form() override;

    float Left() const { return m_left; }
    void setLeft(float left);
    float Top() const { return m_top; }
    void setTop(float top);
    float Width() const { return m_width; }
    float Height() const { return m_height; }

    const QString &Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    // Shows the form not modal and without owner and makes it the active form;
    // its Form_Activate runs before Show returns.
    void Show();
    // Hides the form; when it was active, the top-most visible form of the
    // program becomes active.
    void Hide();

    static Form *activeForm();

    enum class StartUpPosition { Manual, CenterScreen };

    // A press on an inactive visible form makes it the active form.
    void windowPressed() final;
    void mouseDown(std::int16_t button, std::int16_t shift, QPointF position) final;
    void mouseMove(std::int16_t buttons, std::int16_t shift, QPointF position) final;
    void mouseUp(std::int16_t button, std::int16_t shift, QPointF position) final;

protected:
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);
    virtual void Form_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y);
    virtual void Form_MouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y);
    // The window manager asks to close the window (a frameless window has no
    // close box, but a desktop can still ask). The window stays unless the form acts.
    virtual void closeRequested() {}

    void setPicture(const QImage &picture);
    void setBackColor(const QColor &color);
    void setStartUpPosition(StartUpPosition position) { m_startUpPosition = position; }

    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // Hides the form and destroys it once its events have run; a later load starts afresh.
    void unloadForm();

    template <typename T> friend class SharedForm;

private:
    void makeActive();
    void bringToTop();
    void leaveStacking();
    void place();

    float m_left = 0;
    float m_top = 0;
    float m_width;
    float m_height;
    QString m_tag;
    QImage m_picture;
    StartUpPosition m_startUpPosition = StartUpPosition::Manual;
    bool m_shownBefore = false;
};

} // namespace controls
