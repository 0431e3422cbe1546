#pragma once

#include <QRectF>
#include <QString>

class QWidget;

namespace kit {

class TextInput;

// The phone's soft keyboard, as the notifications a screen sees. When a text field or text view
// takes the focus with none before it, "UIKeyboardWillChangeFrameNotification" and
// "UIKeyboardWillShowNotification" are posted; when the focus moves from one to another, only the
// change-frame one; when the last one gives the focus up, change-frame and
// "UIKeyboardWillHideNotification". The matching Did… notifications follow after the animation
// duration. Each carries, in userInfo, the begin and end frames (QRectF in window coordinates:
// the keyboard rises to the bottom 216 points of the window and hides just below it), the
// duration 0.25 and the animation curve 7. The object is null.
namespace keyboard {
inline constexpr double kHeight = 216;
inline constexpr double kAnimationDuration = 0.25;
inline constexpr int kAnimationCurve = 7;

QString willShowNotification();        // "UIKeyboardWillShowNotification"
QString didShowNotification();         // "UIKeyboardDidShowNotification"
QString willHideNotification();        // "UIKeyboardWillHideNotification"
QString didHideNotification();         // "UIKeyboardDidHideNotification"
QString willChangeFrameNotification(); // "UIKeyboardWillChangeFrameNotification"
QString didChangeFrameNotification();  // "UIKeyboardDidChangeFrameNotification"
QString frameBeginKey();               // "UIKeyboardFrameBeginUserInfoKey"
QString frameEndKey();                 // "UIKeyboardFrameEndUserInfoKey"
QString animationDurationKey();        // "UIKeyboardAnimationDurationUserInfoKey"
QString animationCurveKey();           // "UIKeyboardAnimationCurveUserInfoKey"

// Where the keyboard stands in a window when shown.
QRectF shownFrame(const QWidget *window);
bool isVisible();

namespace detail {
enum class Transition { Show, Change, Hide };
// Posted by the text inputs as the first responder changes.
void post(Transition transition, const QWidget *window);
} // namespace detail
} // namespace keyboard

// The text field or text view that has the keyboard, or null.
TextInput *firstResponder();
// Ends editing of the first responder when it is view or lies inside it (a screen's "touch on the
// background ends editing"). True when it was there.
bool endEditing(QWidget *view);

} // namespace kit
