/*
 * Builds the bar of each navigation wrapper once its view loads. The brand logo is put on the bar
 * hidden, for base screens to show, and the bar takes the configured title colour and is made
 * opaque.
 */
#include "shell/CustomNavViewController.h"

#include "config/AppConfig.h"
#include "kit/core/DeviceProfile.h"
#include "kit/view/Colors.h"
#include "kit/controls/ImageView.h"
#include "kit/screens/NavigationBar.h"

using namespace Qt::StringLiterals;

CustomNavViewController::CustomNavViewController(QObject *parent) : kit::NavigationController(parent) {}

CustomNavViewController::CustomNavViewController(kit::ViewController *root, QObject *parent)
    : kit::NavigationController(root, parent)
{
}

void CustomNavViewController::viewDidLoad()
{
    kit::NavigationController::viewDidLoad();
    kit::NavigationBar *bar = navigationBar();

    m_logoImageView = new kit::ImageView(logoFrame());
    m_logoImageView->setImageNamed(u"navBarLogo"_s);
    m_logoImageView->setHidden(true);
    bar->setLogoView(m_logoImageView);

    const QColor titleColor = kit::colorFromHex(AppConfig::string(u"titleColor"_s));
    // Before system version 7 the colour goes to the bar's tint; from 7 on it goes to the bar
    // tint.
    if (kit::DeviceProfile::current().systemVersion < 7.0)
        bar->setTintColor(titleColor);
    else
        bar->setBarTintColor(titleColor);
    bar->setTranslucent(false);
}
