#pragma once

#include "kit/core/Clock.h"
#include "kit/http/Client.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/ImageView.h"
#include "kit/screens/ViewController.h"

#include <QPointer>
#include <QVariant>

namespace kit {
struct DeviceProfile;
}

// The first screen: the splash while the init document loads, tried again every 2 s for as long as
// it fails; then the shell (drawer container, tab bar) replaces it as the window's root.
class WelcomeViewController : public kit::ViewController {
    Q_OBJECT
public:
    static constexpr double retryDelay = 2.0;
    static constexpr double leftDrawerWidth = 256;

    explicit WelcomeViewController(QObject *parent = nullptr);
    ~WelcomeViewController() override;

    kit::ImageView *WelcomeImage() const { return m_WelcomeImage; }
    kit::ActivityIndicator *ActivityIndicator() const { return m_ActivityIndicator; }
    // The init document's "menu".
    QVariant uiDataDic() const { return m_uiDataDic; }

    // One fetch attempt (and the ad switches' own fetch beside it).
    void getInitControllerData();
    void reLoadGetInitControllerData();
    void turnToTabBarViewController();

    static QString splashImageName(const kit::DeviceProfile &device);

    bool shouldAutorotate() const { return false; }
    Qt::ScreenOrientations supportedInterfaceOrientations() const { return Qt::PortraitOrientation; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didReceiveMemoryWarning() override;

private:
    void setStatusBarHidden(bool hidden);
    void initFetchFailed();

    QPointer<kit::ImageView> m_WelcomeImage;
    QPointer<kit::ActivityIndicator> m_ActivityIndicator;
    QVariant m_uiDataDic;
    kit::http::RequestHandle m_request;
    kit::TimerHandle m_retry;
};
