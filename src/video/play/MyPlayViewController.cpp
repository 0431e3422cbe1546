/*
 * A movie player screen with a report button laid over the picture. viewDidLoad creates the
 * button, and placeButton positions it from the view's size, the screen width and the system
 * version, again on each appearance and rotation. Each playback state change either shows a hidden
 * button or hides a visible one after a delay. A tap builds the report address from the API config
 * and the stored cid, sends one GET and toasts the outcome.
 */
#include "video/play/MyPlayViewController.h"

#include "common/KXCommon.h"
#include "kit/controls/Button.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/Value.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/Window.h"
#include "net/SiteReply.h"
#include "video/api/VideoPlayerViewRequestModel.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString kReported = u"举报成功"_s;
const QString kNotReported = u"举报失败"_s;
const QColor kDarkTitlePlate(255, 255, 255, 204);

} // namespace

MyPlayViewController::MyPlayViewController(QObject *parent) : kit::media::MoviePlayerViewController(QUrl(), parent)
{
}

kit::Button *MyPlayViewController::btn() const
{
    return m_btn;
}

QSizeF MyPlayViewController::screenSize()
{
    // The device's portrait screen size, swapped into landscape order when the key window is
    // landscape; with no key window it stays portrait.
    QSizeF size = kit::DeviceProfile::current().screenSize;
    const kit::Window *window = kit::Window::keyWindow();
    const Qt::ScreenOrientation orientation = window ? window->interfaceOrientation() : Qt::PortraitOrientation;
    if (orientation == Qt::LandscapeOrientation || orientation == Qt::InvertedLandscapeOrientation)
        size.transpose();
    return size;
}

QPointF MyPlayViewController::buttonOrigin(const QSizeF &bounds, double screenWidth, double systemVersion)
{
    const double w = bounds.width();
    const double h = bounds.height();
    const bool seven = systemVersion >= 7;
    // Offsets are measured from the bottom-right corner. On a 320-wide screen at version 7, a
    // 320×480 view gives (270, 405). Other widths at version 7 use (w - 50, h - 45); older
    // versions pick their offset by width 460 or otherwise.
    if (screenWidth == 320)
        return seven ? QPointF(w - 50, h - 75) : QPointF(w - 70, h - 85);
    if (seven)
        return QPointF(w - 50, h - 45);
    if (screenWidth == 460)
        return QPointF(w - 145, h - 87);
    return QPointF(w - 185, h - 102);
}

QString MyPlayViewController::reportURL(const VideoApiConfig &config, const QString &cid)
{
    if (cid.isEmpty())
        return {};
    // The id goes into the path: it may not bring path or query characters of its own.
    const QString id = QString::fromLatin1(QUrl::toPercentEncoding(cid));
    // With a cid of a/b the id becomes a%2Fb, so the path reads _cid-a%2Fb_appver-i, then the
    // version and .html.
    return config.mainHost + u"/api/kavelApp_action-reportVideo_key-"_s + config.apiKey + u"_cid-"_s + id
           + u"_appver-i"_s + config.version + u".html"_s;
}

QString MyPlayViewController::reportMessage(const QVariant &reply)
{
    // Only a reply code of exactly 1 counts as reported.
    return SiteReply(reply).code() == 1 ? kReported : kNotReported;
}

void MyPlayViewController::viewDidLoad()
{
    kit::media::MoviePlayerViewController::viewDidLoad();
    auto *button = new kit::Button(view());
    button->setTitle(u"举报"_s);
    const bool darkTitle = kit::DeviceProfile::current().systemVersion >= 7;
    button->setTitleColor(darkTitle ? Qt::black : Qt::white);
    // The picture's backdrop is black: a black title sits on a light plate, to be read at all.
    if (darkTitle) {
        button->setBackgroundColor(kDarkTitlePlate);
        button->setCornerRadius(4);
    }
    button->addTarget(this, "showMessage", [this](kit::Button *) { showMessage(); });
    m_btn = button;
    placeButton();
    kit::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kit::media::MoviePlayerController::kPlaybackStateDidChangeNotification),
        [this](const kit::Notification &) { movieDidChange(); });
}

void MyPlayViewController::placeButton()
{
    if (!m_btn)
        return;
    const QPointF origin = buttonOrigin(view()->bounds().size(), screenSize().width(),
                                        kit::DeviceProfile::current().systemVersion);
    m_btn->setFrame(QRectF(origin, QSizeF(kButtonWidth, kButtonHeight)));
    // Raised so the button stays above the player's own views.
    m_btn->raise();
}

void MyPlayViewController::viewWillAppear(bool animated)
{
    kit::media::MoviePlayerViewController::viewWillAppear(animated);
    placeButton();
    if (m_btn)
        m_btn->setHidden(false);
}

void MyPlayViewController::willRotateToInterfaceOrientation(Qt::ScreenOrientation, double)
{
    placeButton();
    if (m_btn)
        m_btn->setHidden(false);
}

void MyPlayViewController::movieDidChange()
{
    if (!m_btn)
        return;
    // A change shows a hidden button at once and hides a visible one kHideDelay later. Each change
    // schedules its own hide without cancelling earlier ones.
    if (m_btn->isHidden()) {
        m_btn->setHidden(false);
        return;
    }
    kit::after(this, kHideDelay, [this] {
        if (m_btn)
            m_btn->setHidden(true);
    });
}

void MyPlayViewController::showMessage()
{
    if (!m_btn)
        return;
    const QString url = reportURL(VideoApiConfig::fromSettings(), m_cid);
    // Without an id there is nothing to report.
    if (url.isEmpty()) {
        kit::Toast::show(view(), kNotReported, kToastDuration, kit::Toast::Position::Center);
        return;
    }
    // Disabled while the request runs so it is not sent twice; both outcomes enable it again.
    m_btn->setEnabled(false);
    m_report = KXCommon::sharedCommon().requestGETInViewController(
        this, url,
        [this](const kit::http::Response &, const QVariant &json) {
            if (m_btn)
                m_btn->setEnabled(true);
            kit::Toast::show(view(), reportMessage(json), kToastDuration, kit::Toast::Position::Center);
        },
        [this](const kit::http::Response &, const kit::http::Error &) {
            if (m_btn)
                m_btn->setEnabled(true);
            kit::Toast::show(view(), kNotReported, kToastDuration, kit::Toast::Position::Center);
        });
}
