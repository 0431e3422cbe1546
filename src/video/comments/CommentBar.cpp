#include "video/comments/CommentBar.h"

#include "kit/core/Value.h"
#include "kit/text/Keyboard.h"
#include "kit/view/Fonts.h"
#include "kit/view/GestureRecognizer.h"

#include <algorithm>

using namespace Qt::StringLiterals;

CommentBar CommentBar::make(kit::View *parent, double width, double parentHeight)
{
    CommentBar bar;
    bar.view = new kit::View(QRectF(0, parentHeight - height, width, height));
    bar.view->setBackgroundColor(QColor(0xF7, 0xF7, 0xF7));
    parent->addSubview(bar.view);
    bar.inputBackground = new kit::ImageView(QRectF(8, 7, width - 80, 30), bar.view);
    bar.inputBackground->setBackgroundColor(Qt::white);
    bar.inputBackground->setCornerRadius(4);
    bar.input = new kit::TextField(QRectF(14, 7, width - 92, 30), bar.view);
    bar.input->setFont(kit::systemFont(14));
    bar.input->setPlaceholder(u"评论"_s);
    bar.sendButton = new kit::Button(QRectF(width - 64, 7, 56, 30), bar.view);
    bar.sendButton->setTitle(u"评论"_s);
    bar.sendButton->setTitleFont(kit::boldSystemFont(14));
    bar.sendButton->setTitleColor(Qt::white);
    bar.sendButton->setBackgroundColor(QColor(0xE8, 0x5A, 0x1E));
    bar.sendButton->setCornerRadius(4);
    return bar;
}

CommentBar::Move CommentBar::onKeyboard(const QWidget *screenView, const kit::Notification &notification)
{
    const QRectF end = notification.userInfo.value(kit::keyboard::frameEndKey()).toRectF();
    const QPointF topLeft = screenView->mapFrom(screenView->window(), end.topLeft());
    const double top = std::min(topLeft.y(), double(screenView->height()));
    return {QRectF(0, top - height, screenView->width(), height),
            kit::doubleValue(notification.userInfo.value(kit::keyboard::animationDurationKey()))};
}

kit::View *CommentBar::makeMask(const QRectF &bounds, std::function<void()> onTap)
{
    auto *mask = new kit::View(bounds);
    mask->setBackgroundColor(Qt::transparent);
    auto *tap = new kit::TapGestureRecognizer([onTap = std::move(onTap)](kit::GestureRecognizer *) { onTap(); });
    tap->attach(mask);
    return mask;
}
