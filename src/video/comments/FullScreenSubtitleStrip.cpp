/*
 * Builds the subtitle band on first request and keeps the current subtitle in m_text, so a band
 * made later starts with it. show, clear and hide change the text, and change the view only once
 * it exists. followControls animates the band's top in the kit's full-screen view and, in full
 * screen, hides or shows the status bar.
 */
#include "video/comments/FullScreenSubtitleStrip.h"

#include "kit/core/DeviceProfile.h"
#include "kit/screens/Window.h"
#include "kit/view/Animation.h"
#include "kit/view/Fonts.h"
#include "video/player/FullScreenViewController.h"
#include "video/player/VideoPlayerKit.h"

FullScreenSubtitleStrip::FullScreenSubtitleStrip(QObject *owner) : QObject(owner) {}

QWidget *FullScreenSubtitleStrip::view()
{
    if (m_view)
        return m_view;
    // The portrait bounds give the landscape geometry.
    const QSizeF bounds = kit::DeviceProfile::current().screenSize;
    // Example: a portrait screen of 375 x 667 gives a frame of (0, 337, 667, 38) along the bottom
    // of the landscape screen.
    m_view = new kit::View(QRectF(0, bounds.width() - height, bounds.height(), height));
    m_view->setBackgroundColor(QColor(0, 0, 0, 102));
    m_view->setUserInteractionEnabled(false);
    kit::setAutoresizingMask(m_view, kit::FlexibleLeftMargin | kit::FlexibleWidth | kit::FlexibleRightMargin);
    m_label = new kit::Label(QRectF(4, 0, bounds.height() - 8, height), m_view);
    kit::setAutoresizingMask(m_label, kit::FlexibleLeftMargin | kit::FlexibleWidth | kit::FlexibleRightMargin
                                          | kit::FlexibleTopMargin | kit::FlexibleHeight | kit::FlexibleBottomMargin);
    m_label->setTextColor(Qt::white);
    m_label->setBackgroundColor(Qt::transparent);
    m_label->setFont(kit::boldSystemFont(15));
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_label->setNumberOfLines(2);
    m_label->setAdjustsFontSizeToFitWidth(true);
    m_label->setMinimumScaleFactor(0.5);
    m_label->setText(m_text);
    // Only a null text hides the band; an empty text from show("") leaves it visible.
    m_view->setHidden(m_text.isNull());
    return m_view;
}

void FullScreenSubtitleStrip::show(const QString &text)
{
    m_text = text;
    if (m_label)
        m_label->setText(m_text);
    if (m_view)
        m_view->setHidden(false);
}

void FullScreenSubtitleStrip::clear()
{
    m_text = QString();
    if (m_label)
        m_label->setText(QString());
    if (m_view)
        m_view->setHidden(true);
}

void FullScreenSubtitleStrip::hide()
{
    if (m_view)
        m_view->setHidden(true);
}

void FullScreenSubtitleStrip::followControls(bool controlsShown, const VideoPlayerKit *kit, bool fullScreen)
{
    if (m_view) {
        // Example: a view 375 high gives a top of 297 while the controls show (38 + 40 from the
        // bottom) and 337 while they hide.
        const double top = topIn(kit, controlsShown ? controlBarHeight + height : height);
        // The animation captures a QPointer, so a band deleted before it runs is skipped.
        const QPointer<kit::View> strip = m_view;
        kit::Animation::animate(this, kAnimationDuration, [strip, top] {
            if (strip)
                strip->setFrame(QRectF(QPointF(strip->frame().x(), top), strip->frame().size()));
        });
    }
    if (fullScreen && kit::DeviceProfile::current().systemVersion >= 7)
        if (kit::Window *window = kit::Window::keyWindow())
            window->setStatusBarHidden(!controlsShown);
}

double FullScreenSubtitleStrip::topIn(const VideoPlayerKit *kit, double fromBottom)
{
    // Without a kit or its full-screen view, the portrait screen's width stands in for the
    // landscape height.
    double viewHeight = kit::DeviceProfile::current().screenSize.width();
    if (kit)
        if (FullScreenViewController *fullScreen = kit->fullscreenViewController())
            viewHeight = fullScreen->view()->frame().height();
    return viewHeight - fromBottom;
}
