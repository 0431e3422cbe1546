#pragma once

#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/core/NotificationCenter.h"
#include "kit/text/TextField.h"
#include "kit/view/View.h"

#include <QRectF>

#include <functional>

// The comment bar under a comment list (the play and live screens): the input on a white rounded
// ground and the orange send button, "评论" until a reply begins. The screen keeps the parts as its
// outlets and moves the bar; these are its look and its geometry over the keyboard.
struct CommentBar {
    static constexpr double height = 44;

    kit::View *view = nullptr;
    kit::ImageView *inputBackground = nullptr;
    kit::TextField *input = nullptr;
    kit::Button *sendButton = nullptr;

    // A bar across width at the bottom of a parent height points tall, added to parent.
    static CommentBar make(kit::View *parent, double width, double parentHeight);

    // The bar's frame for a keyboard notification: its bottom edge on the keyboard's top edge in
    // screenView's coordinates, never below screenView; and the keyboard's animation duration.
    struct Move {
        QRectF frame;
        double duration = 0;
    };
    static Move onKeyboard(const QWidget *screenView, const kit::Notification &notification);

    // The clear mask laid under the bar while the keyboard is up; a tap on it runs onTap.
    static kit::View *makeMask(const QRectF &bounds, std::function<void()> onTap);
};
