/*
 * Supplies the notification and userInfo key names and posts keyboard transitions. The Will
 * notifications go out at once, and the Did ones are posted later through after(). Whether the
 * keyboard is up is stored per Context in a KeyboardState service, which isVisible reads and post
 * writes.
 */
#include "kit/text/Keyboard.h"

#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/core/NotificationCenter.h"

#include <QVariantMap>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace kit::keyboard {

namespace {
// Whether the current context's keyboard is up.
struct KeyboardState {
    // Starts false, so a fresh context reports no keyboard until a Show or Change is posted.
    bool visible = false;
};
} // namespace

QString willShowNotification() { return u"UIKeyboardWillShowNotification"_s; }
QString didShowNotification() { return u"UIKeyboardDidShowNotification"_s; }
QString willHideNotification() { return u"UIKeyboardWillHideNotification"_s; }
QString didHideNotification() { return u"UIKeyboardDidHideNotification"_s; }
QString willChangeFrameNotification() { return u"UIKeyboardWillChangeFrameNotification"_s; }
QString didChangeFrameNotification() { return u"UIKeyboardDidChangeFrameNotification"_s; }
QString frameBeginKey() { return u"UIKeyboardFrameBeginUserInfoKey"_s; }
QString frameEndKey() { return u"UIKeyboardFrameEndUserInfoKey"_s; }
QString animationDurationKey() { return u"UIKeyboardAnimationDurationUserInfoKey"_s; }
QString animationCurveKey() { return u"UIKeyboardAnimationCurveUserInfoKey"_s; }

QRectF shownFrame(const QWidget *window)
{
    // A null window counts as size zero, which gives the frame (0, -216, 0, 216).
    const QSizeF size = window ? QSizeF(window->size()) : QSizeF();
    // In a 375×667 window this is (0, 451, 375, 216); the hidden frame below is moved down by 216
    // to (0, 667, 375, 216).
    return QRectF(0, size.height() - kHeight, size.width(), kHeight);
}

bool isVisible()
{
    return Context::current().service<KeyboardState>().visible;
}

void detail::post(Transition transition, const QWidget *window)
{
    const QRectF shown = shownFrame(window);
    const QRectF hidden = shown.translated(0, kHeight);
    QVariantMap info;
    // Show starts from hidden and Hide ends at hidden, so a Change has the shown frame at both
    // ends.
    info.insert(frameBeginKey(), transition == Transition::Show ? hidden : shown);
    info.insert(frameEndKey(), transition == Transition::Hide ? hidden : shown);
    info.insert(animationDurationKey(), kAnimationDuration);
    info.insert(animationCurveKey(), kAnimationCurve);
    // Set before anything is posted, so observers of the Will notifications already see the new
    // isVisible().
    Context::current().service<KeyboardState>().visible = transition != Transition::Hide;

    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.post(willChangeFrameNotification(), nullptr, info);
    if (transition == Transition::Show)
        center.post(willShowNotification(), nullptr, info);
    else if (transition == Transition::Hide)
        center.post(willHideNotification(), nullptr, info);
    // info is captured by value, so the Did notifications carry the same frames, duration and
    // curve as the Will ones.
    after(kAnimationDuration, [transition, info] {
        NotificationCenter &center = NotificationCenter::defaultCenter();
        center.post(didChangeFrameNotification(), nullptr, info);
        if (transition == Transition::Show)
            center.post(didShowNotification(), nullptr, info);
        else if (transition == Transition::Hide)
            center.post(didHideNotification(), nullptr, info);
    });
}

} // namespace kit::keyboard
