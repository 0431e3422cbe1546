/*
 * Runs a 320 by 120 panel that shows the user's Kavel coins and a convert button. viewDidLoad
 * subscribes to the Waps points notification, asks the SDK for the points and draws the stored
 * value at once. Each notification replaces m_pointsValue and redraws the label. The button
 * rejects zero points with a banner; for a logged-out user it hides the panel, presents the login
 * and shows the panel again when the login ends.
 */
#include "points/ConvertCoinViewController.h"

#include "kit/core/Guard.h"
#include "kit/core/Value.h"
#include "kit/overlays/Banner.h"
#include "kit/screens/Window.h"
#include "kit/services/WapsSDK.h"
#include "kit/view/Colors.h"
#include "kit/view/Fonts.h"
#include "shell/LoginGate.h"
#include "user/UserInfo.h"

using namespace Qt::StringLiterals;

ConvertCoinViewController::ConvertCoinViewController(QObject *parent) : kit::ViewController(parent) {}

kit::AttributedLabel *ConvertCoinViewController::coinsCountLabel()
{
    view();
    return m_coinsCountLabel;
}

kit::Button *ConvertCoinViewController::convertCoinButton()
{
    view();
    return m_convertCoinButton;
}

void ConvertCoinViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    kit::View *root = view();
    root->setFrame(QRectF(0, 0, 320, 120));
    root->setBackgroundColor(QColor(0x33, 0x2B, 0x3F));

    m_coinsCountLabel = new kit::AttributedLabel(QRectF(15, 10, 290, 50), root);
    m_coinsCountLabel->setFont(kit::boldSystemFont(18));
    m_convertCoinButton = new kit::Button(QRectF(15, 68, 290, 40), root);
    m_convertCoinButton->setTitle(u"兑换Kavel币"_s);
    m_convertCoinButton->setTitleFont(kit::boldSystemFont(16));
    m_convertCoinButton->setTitleColor(Qt::white);
    m_convertCoinButton->setBackgroundImage(kit::imageFromColor(QColor(254, 182, 67)));
    m_convertCoinButton->setCornerRadius(4);
    m_convertCoinButton->setClipsToBounds(true);
    m_convertCoinButton->addTarget(this, &ConvertCoinViewController::converCoinButtonAction);

    // The observer is added before getPoints, so the points notification is not missed.
    m_pointsObserver = kit::NotificationCenter::defaultCenter().addObserver(
        this, kit::WapsSDK::pointsNotification(),
        [this](const kit::Notification &notification) { onWapsGetPointsSuccess(notification); });
    kit::WapsSDK::getPoints();
    setupCoins(m_pointsValue);
}

void ConvertCoinViewController::onWapsGetPointsSuccess(const kit::Notification &notification)
{
    // The points arrive in the notification's userInfo under "points" and are narrowed to int.
    m_pointsValue = int(kit::intValue(notification.userInfo.value(u"points"_s)));
    setupCoins(m_pointsValue);
}

void ConvertCoinViewController::setupCoins(int points)
{
    const QString prefix = u"你目前拥有"_s;
    const QString digits = QString::number(points);
    kit::AttributedString text(prefix + digits + u"个Kavel币"_s);
    kit::ParagraphStyle paragraph;
    paragraph.alignment = Qt::AlignLeft;
    paragraph.lineBreakMode = kit::LineBreakMode::WordWrap;
    paragraph.paragraphSpacing = 8;
    paragraph.lineSpacing = 3;
    text.setParagraphStyle(paragraph);
    // The whole text gets the gold colour first, then only the digits are lightened. For 250, the
    // prefix is 5 characters long, so offset 5 and length 3 cover "250".
    text.setColor(QColor(254, 182, 67));
    text.addColor(int(prefix.size()), int(digits.size()), QColor(254, 219, 154));
    coinsCountLabel()->setAttributedText(text);
}

void ConvertCoinViewController::converCoinButtonAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    kit::Window *window = kit::Window::keyWindow();
    kit::ViewController *root = window ? window->rootViewController() : nullptr;
    // With zero coins there is nothing to convert, so a 2-second error banner is shown on the root
    // view.
    if (m_pointsValue == 0) {
        kit::Banner::show(root ? root->view() : nullptr, kit::Banner::Type::Error,
                          u"暂无Kavel币，继续下载或稍后再刷新"_s, {}, 2.0);
        return;
    }
    // A logged-in user, or no key window, leads to nothing here.
    if (UserInfo::sharedInfo().didLogin() || !root)
        return;
    // The same guarded callback is used for both login outcomes, so the panel comes back either
    // way.
    const auto showPanel = kit::guard(this, [this] { view()->show(); });
    LoginGate::presentLogin(root, showPanel, showPanel);
    // The panel is hidden only after the login has been presented.
    view()->hide();
}
