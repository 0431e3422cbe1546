#include "video/comments/FullScreenSubtitleStrip.h"

#include "kit/core/DeviceProfile.h"
#include "kit/view/Fonts.h"
#include "video/player/FullScreenViewController.h"
#include "video/player/VideoPlayerKit.h"

FullScreenSubtitleStrip FullScreenSubtitleStrip::make(const QString &text)
{
    // The portrait bounds give the landscape geometry.
    const QSizeF bounds = kit::DeviceProfile::current().screenSize;
    FullScreenSubtitleStrip strip;
    strip.view = new kit::View(QRectF(0, bounds.width() - height, bounds.height(), height));
    strip.view->setBackgroundColor(QColor(0, 0, 0, 102));
    strip.view->setUserInteractionEnabled(false);
    kit::setAutoresizingMask(strip.view, kit::FlexibleLeftMargin | kit::FlexibleWidth | kit::FlexibleRightMargin);
    strip.label = new kit::Label(QRectF(4, 0, bounds.height() - 8, height), strip.view);
    kit::setAutoresizingMask(strip.label, kit::FlexibleLeftMargin | kit::FlexibleWidth | kit::FlexibleRightMargin
                                              | kit::FlexibleTopMargin | kit::FlexibleHeight | kit::FlexibleBottomMargin);
    strip.label->setTextColor(Qt::white);
    strip.label->setBackgroundColor(Qt::transparent);
    strip.label->setFont(kit::boldSystemFont(15));
    strip.label->setTextAlignment(Qt::AlignHCenter);
    strip.label->setNumberOfLines(2);
    strip.label->setAdjustsFontSizeToFitWidth(true);
    strip.label->setMinimumScaleFactor(0.5);
    strip.label->setText(text);
    return strip;
}

double FullScreenSubtitleStrip::topIn(const VideoPlayerKit *kit, double fromBottom)
{
    double viewHeight = kit::DeviceProfile::current().screenSize.width();
    if (kit)
        if (FullScreenViewController *fullScreen = kit->fullscreenViewController())
            viewHeight = fullScreen->view()->frame().height();
    return viewHeight - fromBottom;
}
