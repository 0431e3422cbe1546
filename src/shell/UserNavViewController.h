#pragma once

#include "kit/core/NotificationCenter.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/text/Label.h"
#include "kit/text/MarqueeLabel.h"
#include "kit/screens/ViewController.h"

#include <QPointer>
#include <QString>

#include <functional>

class CustomNavViewController;

// The base of the app's content screens. It builds the custom parts of the navigation bar: a
// centred title on the wrapper's bar, a left area (back-or-menu button, scrolling title, logo) and
// a right area (coin button with its update badge, "more" and "last" buttons). The left button goes
// to goBackNav and the right buttons to toPushNav; subclasses override both and tell the right
// buttons apart by tag.
class UserNavViewController : public kit::ViewController {
    Q_OBJECT
public:
    static constexpr int coinButtonTag = 1048;
    static constexpr int moreButtonTag = 1049;
    static constexpr int lastButtonTag = 1050;

    static const QString clearKXMallBadgeNotification; // "CLEAR_KXMALL_BADGE"
    // The platform's will-enter-foreground notification.
    static const QString willEnterForegroundNotification;

    // Which image each button model shows; empty for a model without one.
    static QString leftButtonImageName(int model);
    static QString moreButtonImageName(int model);
    static QString lastButtonImageName(int model);
    // The badge picture for an update count.
    static QString updateCountImageName(int count);

    explicit UserNavViewController(QObject *parent = nullptr);
    ~UserNavViewController() override;

    void setNavTitle(const QString &title);
    void isNavTitleHidden(bool hidden);
    void isNavLogoHidden(bool hidden);
    // Hiding hides the coin button only. Showing shows it while the offer walls are on, applies the
    // badge rule and starts observing the badge-clearing and foreground notifications (once).
    void isNavRightkavelCoinButtonHidden(bool hidden);
    // The badge shows while the offer walls are on and the wall has updates, with the update count.
    void refreshUpdateCountImageView();
    void isNavRightButtonMoreHidden(bool hidden);
    void isNavRightButtonSearchHidden(bool hidden);

    // Each call makes its button anew; the previous one goes.
    void setNavLeftModel(int model);
    void setNavRightMoreModel(int model);
    void setNavRightLastButtonModel(int model);

    void setnavLeftTitleLabel(const QString &title);
    void isNavLeftleftImageLogoHidden(bool hidden);
    void isNavLeftButtonTitleLabelHidden(bool hidden);
    void isnavRightDeleteEnable(bool enabled);

    // The left button's action.
    virtual void goBackNav(kit::Button *sender);
    // The action of the coin, more and last buttons (tags 1048, 1049, 1050).
    virtual void toPushNav(kit::Button *sender);
    virtual void autoRefreshAfterOneHour() {}

    bool shouldAutorotate() const { return false; }
    Qt::ScreenOrientations supportedInterfaceOrientations() const { return Qt::PortraitOrientation; }

    // Null until the view has loaded (buttonleft, buttonMore and buttonSearch until their model
    // operation ran).
    kit::Label *label() const { return m_label; }
    kit::View *leftView() const { return m_leftView; }
    kit::Button *buttonleft() const { return m_buttonleft; }
    kit::MarqueeLabel *leftTitleLabel() const { return m_leftTitleLabel; }
    kit::ImageView *leftImageLogo() const { return m_leftImageLogo; }
    kit::View *rightView() const { return m_rightView; }
    kit::Button *kavelCoinButton() const { return m_kavelCoinButton; }
    kit::ImageView *updateCountImageView() const { return m_updateCountImageView; }
    kit::Button *buttonMore() const { return m_buttonMore; }
    kit::Button *buttonSearch() const { return m_buttonSearch; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    virtual void appWillEnterForeground(const kit::Notification &notification);
    virtual void onClearKXMallBadgeNotification(const kit::Notification &notification);

    CustomNavViewController *customNavigationController() const;

    // Pushes onto this screen's wrapper with the tab bar hidden for the pushed screen only (the
    // flag is read at push time). Without a wrapper the screen is let go.
    void pushHidingBottomBar(kit::ViewController *screen, std::function<void()> beforePush = {});
    // The coin button's work: "CLEAR_KXMALL_BADGE" posted, the badge hidden, and the offer-wall hub
    // pushed behind the login gate: at once, without the tab bar, when signed in; after a
    // successful login, keeping the tab bar, when not. beforePush runs right before the push.
    void pushHubBehindLogin(std::function<void()> beforePush = {});
    // The bar's right buttons by tag: the coin's hub (as above), the watch history (more) and the
    // search (last), each pushed without the tab bar; any other tag does nothing.
    void pushForBarButton(int tag, std::function<void()> beforePush = {});

private:
    void attachTitleLabel();
    void observeBadgeNotifications();
    // The left, more and last buttons share their make-up.
    kit::Button *makeBarButton(const QRectF &frame, const QString &imageName, const QMarginsF &insets);

    QPointer<kit::Label> m_label;
    QPointer<kit::View> m_leftView;
    QPointer<kit::Button> m_buttonleft;
    QPointer<kit::MarqueeLabel> m_leftTitleLabel;
    QPointer<kit::ImageView> m_leftImageLogo;
    QPointer<kit::View> m_rightView;
    QPointer<kit::Button> m_kavelCoinButton;
    QPointer<kit::ImageView> m_updateCountImageView;
    QPointer<kit::Button> m_buttonMore;
    QPointer<kit::Button> m_buttonSearch;

    kit::ObserverToken m_clearBadgeObserver;
    kit::ObserverToken m_foregroundObserver;
};
