/*
 * Builds the custom navigation bar parts for content screens and routes their taps. viewDidLoad
 * makes the centred title, a left area holding the scrolling title and logo, and a right area
 * holding the coin button with its update badge. The set…Model calls add the left, more and last
 * buttons later, replacing any earlier one, and each one forces the view to load first. Showing
 * the coin button reads the offer-wall state from KXADSupport and registers, once, for the
 * badge-clearing and foreground notifications. pushForBarButton and the two push helpers turn a
 * right-button tag into a push onto the wrapping navigation controller, with the tab bar hidden
 * for the pushed screen.
 */
#include "shell/UserNavViewController.h"

#include "kit/core/DeviceProfile.h"
#include "kit/controls/Button.h"
#include "kit/core/Guard.h"
#include "kit/view/Fonts.h"
#include "kit/controls/ImageView.h"
#include "kit/text/Label.h"
#include "kit/text/MarqueeLabel.h"
#include "kit/screens/NavigationBar.h"
#include "kit/screens/NavigationItem.h"
#include "net/KXADSupport.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Storyboard.h"
#include "shell/CustomNavViewController.h"
#include "shell/LoginGate.h"
#include "shell/Scenes.h"

#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

const QString UserNavViewController::clearKXMallBadgeNotification = u"CLEAR_KXMALL_BADGE"_s;
const QString UserNavViewController::willEnterForegroundNotification =
    u"UIApplicationWillEnterForegroundNotification"_s;

namespace {

// Image insets passed to makeBarButton: the first is for the left button, the second for every
// right button, the coin button included.
const QMarginsF kLeftButtonInsets = kit::edgeInsets(10, 0, 10, 20);
const QMarginsF kRightButtonInsets = kit::edgeInsets(10, 16, 10, 0);

// Searches the model-to-image pairs in order, and the first matching key wins. An unknown model
// gives an empty name, which makeBarButton treats as no image. For example, lastButtonImageName(2)
// gives "remove" and lastButtonImageName(0) gives an empty string.
QString imageForModel(std::initializer_list<std::pair<int, QString>> images, int model)
{
    for (const auto &[key, name] : images)
        if (key == model)
            return name;
    return {};
}

void dropButton(QPointer<kit::Button> &button)
{
    // A null pointer means no button was made yet, or it is already gone.
    if (!button)
        return;
    button->hide();
    // Later: the old button may be the sender of the action that asked for a new one.
    button->deleteLater();
    // Clearing it now, instead of waiting for the deferred deletion to null the QPointer, lets the
    // caller assign the replacement at once without ever reading the old button.
    button = nullptr;
}

} // namespace

QString UserNavViewController::leftButtonImageName(int model)
{
    return imageForModel({{0, u"back"_s}, {1, u"moreBtn"_s}}, model);
}

QString UserNavViewController::moreButtonImageName(int model)
{
    return imageForModel({{0, u"history"_s}, {1, u"back"_s}}, model);
}

QString UserNavViewController::lastButtonImageName(int model)
{
    return imageForModel({{2, u"remove"_s}, {3, u"search.png"_s}}, model);
}

// The name is built from the count as given, e.g. 3 gives "update_count_3.png"; no range is
// checked here.
QString UserNavViewController::updateCountImageName(int count)
{
    return u"update_count_%1.png"_s.arg(count);
}

UserNavViewController::UserNavViewController(QObject *parent) : kit::ViewController(parent) {}

UserNavViewController::~UserNavViewController()
{
    // First, so that nothing is delivered to a screen half taken down.
    m_clearBadgeObserver.remove();
    m_foregroundObserver.remove();
    // The title lives on the bar the wrapper's screens share; the bar outlives this screen.
    delete m_label.data();
    delete m_buttonSearch.data();
    delete m_buttonleft.data();
}

CustomNavViewController *UserNavViewController::customNavigationController() const
{
    // Null when the screen is not wrapped, or is wrapped by a navigation controller of another
    // class; every caller checks for that.
    return qobject_cast<CustomNavViewController *>(navigationController());
}

void UserNavViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();

    // The 200 by 44 title starts hidden, and setNavTitle shows it. attachTitleLabel does nothing
    // here if the screen is not yet wrapped, and viewWillAppear tries again.
    m_label = new kit::Label(QRectF(0, 0, 200, 44));
    m_label->setBackgroundColor(Qt::transparent);
    m_label->setFont(kit::font(u"Helvetica-Bold"_s, 17));
    m_label->setTextColor(Qt::white);
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_label->setAdjustsFontSizeToFitWidth(true);
    m_label->setHidden(true);
    attachTitleLabel();

    // The left area is 170 wide. The 44-wide left button added later sits at x 0, while the title
    // and logo both start at x 34, overlapping its last 10 points.
    m_leftView = new kit::View(QRectF(0, 0, 170, 44));
    m_leftView->setBackgroundColor(Qt::transparent);

    m_leftTitleLabel = new kit::MarqueeLabel(QRectF(34, 10, 150, 24), 50, 10);
    m_leftTitleLabel->setTextAlignment(Qt::AlignLeft);
    m_leftTitleLabel->setFont(kit::font(u"Helvetica-Bold"_s, 18));
    m_leftTitleLabel->setBackgroundColor(Qt::transparent);
    m_leftTitleLabel->setTextColor(Qt::white);
    m_leftTitleLabel->setAdjustsFontSizeToFitWidth(true);
    m_leftTitleLabel->setNumberOfLines(1);
    m_leftTitleLabel->setEnabled(true);
    m_leftTitleLabel->setShadowOffset(QPointF(0, -1));
    m_leftTitleLabel->setHidden(true);
    m_leftView->addSubview(m_leftTitleLabel);

    m_leftImageLogo = new kit::ImageView(QRectF(34, 8, 110, 30));
    m_leftImageLogo->setImageNamed(u"navBarLogo"_s);
    m_leftImageLogo->setHidden(true);
    m_leftView->addSubview(m_leftImageLogo);

    m_rightView = new kit::View(QRectF(0, 0, 120, 44));
    m_rightView->setBackgroundColor(Qt::transparent);

    // The right area is 120 wide and split into three 40-wide slots: the coin button at x 0, the
    // more button at 40 and the last button at 80, each added by its own call.
    m_kavelCoinButton = new kit::Button(QRectF(0, 0, 40, 44));
    m_kavelCoinButton->setExclusiveTouch(true);
    m_kavelCoinButton->setShowsTouchWhenHighlighted(true);
    m_kavelCoinButton->setTag(coinButtonTag);
    m_kavelCoinButton->setImageNamed(u"user_kavel_coin.png"_s);
    // All right buttons share toPushNav; the tag set on the next line is what tells the coin
    // apart, and pushForBarButton switches on it.
    m_kavelCoinButton->addTarget(this, &UserNavViewController::toPushNav);
    m_kavelCoinButton->setImageEdgeInsets(kRightButtonInsets);
    m_kavelCoinButton->setHidden(true);
    m_rightView->addSubview(m_kavelCoinButton);

    // The badge is a child of the coin button, spanning x 32 to 45 in its coordinates, so it
    // reaches 5 points past the button's 40-point width; refreshUpdateCountImageView replaces its
    // image.
    m_updateCountImageView = new kit::ImageView(QRectF(32, 10, 13, 13));
    m_updateCountImageView->setImageNamed(u"update_count_2"_s);
    m_kavelCoinButton->addSubview(m_updateCountImageView);

    // Both areas sit 13 points closer to the screen edges than the bar's margin on the flat bars.
    const bool flatBar = kit::DeviceProfile::current().systemVersion >= 7.0;
    QList<kit::BarButtonItem> left;
    QList<kit::BarButtonItem> right;
    if (flatBar) {
        left << kit::BarButtonItem::fixedSpace(-13);
        right << kit::BarButtonItem::fixedSpace(-13);
    }
    left << kit::BarButtonItem::customView(m_leftView);
    right << kit::BarButtonItem::customView(m_rightView);
    // When present, the fixed space comes first in each list, so it pulls the custom view toward
    // the screen edge.
    navigationItem()->setLeftBarButtonItems(left);
    navigationItem()->setRightBarButtonItems(right);
}

void UserNavViewController::attachTitleLabel()
{
    CustomNavViewController *nav = customNavigationController();
    // Returns early when the label does not exist yet, when there is no custom wrapper, or when
    // the label already sits on the bar. This lets viewDidLoad and viewWillAppear both call it
    // while the label is added only once.
    if (!m_label || !nav || m_label->parentWidget() == nav->navigationBar())
        return;
    kit::NavigationBar *bar = nav->navigationBar();
    bar->addSubview(m_label);
    const QRectF bounds = bar->bounds();
    QRectF frame = m_label->frame();
    // Centres the label on the bar's bounds; e.g. a 320 by 44 bar puts the 200 by 44 label's frame
    // at x 60, y 0.
    frame.moveCenter(bounds.center());
    m_label->setFrame(frame);
}

void UserNavViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // A screen whose view was loaded before it was wrapped finds its bar now.
    attachTitleLabel();
}

void UserNavViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    // The logo belongs to the wrapper and is shared by its screens, so it is hidden whenever this
    // screen leaves; a screen shows it again with isNavLogoHidden.
    if (CustomNavViewController *nav = customNavigationController(); nav && nav->logoImageView())
        nav->logoImageView()->setHidden(true);
}

void UserNavViewController::setNavTitle(const QString &title)
{
    if (!m_label)
        return;
    // Setting a title always unhides the label, even after isNavTitleHidden(true).
    m_label->setText(title);
    m_label->setHidden(false);
}

void UserNavViewController::isNavTitleHidden(bool hidden)
{
    if (m_label)
        m_label->setHidden(hidden);
}

void UserNavViewController::isNavLogoHidden(bool hidden)
{
    if (CustomNavViewController *nav = customNavigationController(); nav && nav->logoImageView())
        nav->logoImageView()->setHidden(hidden);
}

void UserNavViewController::isNavRightkavelCoinButtonHidden(bool hidden)
{
    if (!m_kavelCoinButton)
        return;
    // Hiding leaves the badge, the ads flags and the observers as they are.
    if (hidden) {
        m_kavelCoinButton->setHidden(true);
        return;
    }
    const KXADSupport &ads = KXADSupport::shareADSupport();
    // The button is shown only while supportWallAD holds, so passing false can still leave it
    // hidden.
    m_kavelCoinButton->setHidden(!ads.supportWallAD());
    // The badge is refreshed before the observers start, so it reflects the state read right now.
    refreshUpdateCountImageView();
    observeBadgeNotifications();
}

void UserNavViewController::refreshUpdateCountImageView()
{
    if (!m_updateCountImageView)
        return;
    const KXADSupport &ads = KXADSupport::shareADSupport();
    // The badge needs both flags; e.g. walls on but no updating wall hides it, while the count
    // picture is still set underneath.
    m_updateCountImageView->setHidden(!(ads.supportWallAD() && ads.haveUpdatingWallAD()));
    m_updateCountImageView->setImageNamed(updateCountImageName(ads.haveUpdatingCount()));
}

void UserNavViewController::observeBadgeNotifications()
{
    auto &center = kit::NotificationCenter::defaultCenter();
    // The isActive checks mean repeated show calls keep a single registration per notification.
    if (!m_clearBadgeObserver.isActive())
        m_clearBadgeObserver = center.addObserver(this, clearKXMallBadgeNotification,
                                                  [this](const kit::Notification &note) {
                                                      onClearKXMallBadgeNotification(note);
                                                  });
    if (!m_foregroundObserver.isActive())
        m_foregroundObserver = center.addObserver(this, willEnterForegroundNotification,
                                                  [this](const kit::Notification &note) {
                                                      appWillEnterForeground(note);
                                                  });
}

// autoRefreshAfterOneHour is empty in this class, so only an override does anything on each return
// to the foreground.
void UserNavViewController::appWillEnterForeground(const kit::Notification &notification)
{
    Q_UNUSED(notification)
    autoRefreshAfterOneHour();
}

void UserNavViewController::onClearKXMallBadgeNotification(const kit::Notification &notification)
{
    // Only the shared flag changes; the badge picture stays as it is until
    // refreshUpdateCountImageView runs again, and pushHubBehindLogin hides it directly.
    Q_UNUSED(notification)
    KXADSupport::shareADSupport().setHaveUpdatingWallAD(false);
}

void UserNavViewController::isNavRightButtonMoreHidden(bool hidden)
{
    if (m_buttonMore)
        m_buttonMore->setHidden(hidden);
}

void UserNavViewController::isNavRightButtonSearchHidden(bool hidden)
{
    if (m_buttonSearch)
        m_buttonSearch->setHidden(hidden);
}

// The caller owns the new button until it adds it to a view; an empty image name leaves the button
// without an image.
kit::Button *UserNavViewController::makeBarButton(const QRectF &frame, const QString &imageName,
                                                  const QMarginsF &insets)
{
    auto *button = new kit::Button(frame);
    button->setExclusiveTouch(true);
    button->setShowsTouchWhenHighlighted(true);
    button->setImageEdgeInsets(insets);
    if (!imageName.isEmpty())
        button->setImageNamed(imageName);
    return button;
}

void UserNavViewController::setNavLeftModel(int model)
{
    // Asking for the view makes viewDidLoad run if it has not, so m_leftView exists before the
    // button is added to it.
    view();
    dropButton(m_buttonleft);
    // Each call replaces the button rather than changing its image, so the frame, insets and
    // target are all set afresh.
    m_buttonleft = makeBarButton(QRectF(0, 0, 44, 44), leftButtonImageName(model), kLeftButtonInsets);
    m_buttonleft->addTarget(this, &UserNavViewController::goBackNav);
    m_leftView->addSubview(m_buttonleft);
}

void UserNavViewController::setNavRightMoreModel(int model)
{
    view();
    dropButton(m_buttonMore);
    // The more button sits in the middle slot, x 40 to 80 of the right area, and pushForBarButton
    // sends its tag to the history screen.
    m_buttonMore = makeBarButton(QRectF(40, 0, 40, 44), moreButtonImageName(model), kRightButtonInsets);
    m_buttonMore->setTag(moreButtonTag);
    m_buttonMore->addTarget(this, &UserNavViewController::toPushNav);
    m_rightView->addSubview(m_buttonMore);
}

void UserNavViewController::setNavRightLastButtonModel(int model)
{
    view();
    dropButton(m_buttonSearch);
    // The last button takes the last slot, x 80 to 120; isNavRightButtonSearchHidden and
    // isnavRightDeleteEnable act on this button whatever its model.
    m_buttonSearch = makeBarButton(QRectF(80, 0, 40, 44), lastButtonImageName(model), kRightButtonInsets);
    m_buttonSearch->setTag(lastButtonTag);
    m_buttonSearch->addTarget(this, &UserNavViewController::toPushNav);
    m_rightView->addSubview(m_buttonSearch);
}

void UserNavViewController::setnavLeftTitleLabel(const QString &title)
{
    if (!m_leftTitleLabel)
        return;
    m_leftTitleLabel->setText(title);
    m_leftTitleLabel->setHidden(false);
    m_leftTitleLabel->restartLabel();
}

void UserNavViewController::isNavLeftleftImageLogoHidden(bool hidden)
{
    if (m_leftImageLogo)
        m_leftImageLogo->setHidden(hidden);
}

void UserNavViewController::isNavLeftButtonTitleLabelHidden(bool hidden)
{
    if (m_leftTitleLabel)
        m_leftTitleLabel->setHidden(hidden);
}

void UserNavViewController::isnavRightDeleteEnable(bool enabled)
{
    if (m_buttonSearch)
        m_buttonSearch->setEnabled(enabled);
}

// Does nothing in this class; the left button only has an effect through an override.
void UserNavViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
}

// Does nothing in this class; an override can pass the sender's tag to pushForBarButton.
void UserNavViewController::toPushNav(kit::Button *sender)
{
    Q_UNUSED(sender)
}

void UserNavViewController::pushHidingBottomBar(kit::ViewController *screen, std::function<void()> beforePush)
{
    kit::NavigationController *nav = navigationController();
    // Without a navigation controller the screen is deleted here, so the caller must not use the
    // pointer after this call.
    if (!nav) {
        delete screen;
        return;
    }
    // The flag is set just for this push and reset right after, so later pushes from this screen
    // keep the tab bar unless they go through these helpers too.
    setHidesBottomBarWhenPushed(true);
    // beforePush runs after the flag is set and before the push, so it can still prepare the new
    // screen.
    if (beforePush)
        beforePush();
    nav->pushViewController(screen, true);
    setHidesBottomBarWhenPushed(false);
}

void UserNavViewController::pushForBarButton(int tag, std::function<void()> beforePush)
{
    const kit::Storyboard &storyboard = kit::Storyboard::main();
    // Any other tag, including the zero tag of a button that never got one, falls to default, and
    // beforePush is dropped without running.
    switch (tag) {
    case coinButtonTag:
        pushHubBehindLogin(std::move(beforePush));
        break;
    case moreButtonTag:
        pushHidingBottomBar(storyboard.instantiateViewController(scenes::HistoryViewController), std::move(beforePush));
        break;
    case lastButtonTag:
        pushHidingBottomBar(storyboard.instantiateViewController(scenes::SearchViewController), std::move(beforePush));
        break;
    default:
        break;
    }
}

void UserNavViewController::pushHubBehindLogin(std::function<void()> beforePush)
{
    // Posting reaches every observer, including this screen's own handler when
    // isNavRightkavelCoinButtonHidden(false) registered it, which clears the wall-update flag in
    // KXADSupport.
    kit::NotificationCenter::defaultCenter().post(clearKXMallBadgeNotification);
    if (m_updateCountImageView)
        m_updateCountImageView->setHidden(true);
    // The flag is true while requireLogin runs, so a push made inside that call hides the tab bar;
    // a push after a later login finds the flag false again.
    setHidesBottomBarWhenPushed(true);
    // The closure checks navigationController again because it may run after a login, when the
    // screen may no longer be in its wrapper.
    LoginGate::requireLogin(this, kit::guard(this, [this, beforePush = std::move(beforePush)] {
        if (!navigationController())
            return;
        if (beforePush)
            beforePush();
        navigationController()->pushViewController(
            kit::Storyboard::main().instantiateViewController(scenes::JFQ_FourViewController), true);
    }));
    // Resetting here keeps later ordinary pushes from this screen showing the tab bar.
    setHidesBottomBarWhenPushed(false);
}
