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
    // Worked: 320 × 568 points at scale 2 is 640 × 1136 pixels and gives the 4.0 picture; 320 ×
    // 480 at scale 2 is 640 × 960 and, like every other size, gives the 3.5 picture.
    const QSize pixels = (screenPoints * scale).toSize();
    return pixels == QSize(640, 1136) ? u"copyright_4.0.png"_s : u"copyright_3.5.png"_s;
}

QString ADLinkViewController::copyrightLink()
{
    const std::optional<QString> decoded = kit::http::decodePercent(AppConfig::string(u"copyrightURL"_s));
    // When decoding fails the link is empty; GoKavel then fails to open it and logs.
    return decoded ? AppConfig::siteURL(*decoded) : QString();
}

namespace {
// Where the about pictures' copyright line starts: 40 of their points above their bottom.
constexpr double kCopyrightLineFromBottom = 40;
constexpr double kButtonGap = 16;
constexpr double kButtonHeight = 40;
} // namespace

QRectF ADLinkViewController::backgroundFrame(const QSizeF &pageSize, const QSizeF &pictureSize)
{
    // With no picture size the frame simply fills the page.
    if (pictureSize.isEmpty())
        return QRectF(QPointF(0, 0), pageSize);
    // Worked: page 320 × 504 and picture 640 × 1136 give height 320 × 1136 / 640 = 568, so the
    // frame is at y −64 and its top 64 points lie above the page.
    const double height = pageSize.width() * pictureSize.height() / pictureSize.width();
    return QRectF(0, pageSize.height() - height, pageSize.width(), height);
}

QRectF ADLinkViewController::titleButtonFrame(const QRectF &backgroundFrame, const QSizeF &pictureSize)
{
    // Worked: a background 320 wide over a picture 640 wide gives scale 0.5; the button is 240
    // wide, its bottom at background bottom − 20 − 16, 40 high and centred.
    const double scale = pictureSize.isEmpty() ? 1.0 : backgroundFrame.width() / pictureSize.width();
    const double width = backgroundFrame.width() * 3 / 4;
    const double bottom = backgroundFrame.bottom() - kCopyrightLineFromBottom * scale - kButtonGap;
    return QRectF(backgroundFrame.center().x() - width / 2, bottom - kButtonHeight, width, kButtonHeight);
}

void ADLinkViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    kit::View *root = view();
    root->setBackgroundColor(Qt::white);
    const QRectF bounds = root->bounds();

    const kit::DeviceProfile device = kit::DeviceProfile::current();
    m_bgImage = new kit::ImageView;
    m_bgImage->setContentMode(kit::ImageView::ContentMode::ScaleAspectFill);
    m_bgImage->setImageNamed(backgroundImageName(device.screenSize, device.scale));
    // The picture's size is read once and used for both frames, so the button and the picture
    // share one scale.
    const QSizeF picture = m_bgImage->image().deviceIndependentSize();
    m_bgImage->setFrame(backgroundFrame(bounds.size(), picture));
    // The page gets its height under the navigation bar later: the picture keeps to its bottom.
    kit::setAutoresizingMask(m_bgImage, kit::FlexibleTopMargin);
    root->addSubview(m_bgImage);

    // The button frame comes from the picture's actual frame. Both views have a flexible top
    // margin, so they stay together at the bottom when the page's height changes.
    m_titleButton = new kit::Button(titleButtonFrame(m_bgImage->frame(), picture));
    m_titleButton->setTitle(AppConfig::string(u"copyright"_s));
    m_titleButton->setTitleFont(kit::systemFont(15));
    m_titleButton->setTitleColor(Qt::white);
    m_titleButton->setBackgroundColor(QColor(0xF5, 0xA6, 0x23));
    m_titleButton->setCornerRadius(20);
    m_titleButton->addTarget(this, &ADLinkViewController::GoKavel);
    kit::setAutoresizingMask(m_titleButton, kit::FlexibleTopMargin);
    root->addSubview(m_titleButton);

    setNavTitle(AppConfig::string(u"copyrightTitle"_s));
    setNavLeftModel(0);
}

void ADLinkViewController::GoKavel(kit::Button *sender)
{
    Q_UNUSED(sender)
    const QString link = copyrightLink();
    // If the browser cannot open the link, the failure is only logged.
    if (!kit::SystemBrowser::openURL(QUrl(link)))
        qCInfo(lcShell) << "about page: the configured link is not a web address";
}

void ADLinkViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    dismissViewController(true);
}
