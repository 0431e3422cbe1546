#include "shell/ADLinkViewController.h"

#include "config/AppConfig.h"
#include "kit/core/DeviceProfile.h"
#include "kit/http/UrlEncoding.h"
#include "kit/services/SystemBrowser.h"
#include "kit/view/Fonts.h"
#include "shell/ShellLog.h"

#include <QUrl>

using namespace Qt::StringLiterals;

ADLinkViewController::ADLinkViewController(QObject *parent) : UserNavViewController(parent) {}

QString ADLinkViewController::backgroundImageName(const QSizeF &screenPoints, double scale)
{
    const QSize pixels = (screenPoints * scale).toSize();
    return pixels == QSize(640, 1136) ? u"copyright_4.0.png"_s : u"copyright_3.5.png"_s;
}

QString ADLinkViewController::copyrightLink()
{
    const std::optional<QString> decoded = kit::http::decodePercent(AppConfig::string(u"copyrightURL"_s));
    return decoded ? AppConfig::siteURL(*decoded) : QString();
}

void ADLinkViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    kit::View *root = view();
    root->setBackgroundColor(Qt::white);
    const QRectF bounds = root->bounds();

    const kit::DeviceProfile device = kit::DeviceProfile::current();
    m_bgImage = new kit::ImageView(bounds);
    m_bgImage->setContentMode(kit::ImageView::ContentMode::ScaleAspectFill);
    m_bgImage->setClipsToBounds(true);
    m_bgImage->setImageNamed(backgroundImageName(device.screenSize, device.scale));
    kit::setAutoresizingMask(m_bgImage, kit::FlexibleWidth | kit::FlexibleHeight);
    root->addSubview(m_bgImage);

    m_titleButton = new kit::Button(QRectF(40, bounds.height() - 96, bounds.width() - 80, 40));
    m_titleButton->setTitle(AppConfig::string(u"copyright"_s));
    m_titleButton->setTitleFont(kit::systemFont(15));
    m_titleButton->setTitleColor(Qt::white);
    m_titleButton->setBackgroundColor(QColor(0xF5, 0xA6, 0x23));
    m_titleButton->setCornerRadius(20);
    m_titleButton->addTarget(this, &ADLinkViewController::GoKavel);
    kit::setAutoresizingMask(m_titleButton, kit::FlexibleTopMargin | kit::FlexibleWidth);
    root->addSubview(m_titleButton);

    setNavTitle(AppConfig::string(u"copyrightTitle"_s));
    setNavLeftModel(0);
}

void ADLinkViewController::GoKavel(kit::Button *sender)
{
    Q_UNUSED(sender)
    const QString link = copyrightLink();
    if (!kit::SystemBrowser::openURL(QUrl(link)))
        qCInfo(lcShell) << "about page: the configured link is not a web address";
}

void ADLinkViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    dismissViewController(true);
}
