#pragma once

#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "config/Share.h"
#include "kit/overlays/AlertView.h"
#include "kit/overlays/Banner.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "kit/services/CocounionSDK.h"
#include "kit/services/DomobSDK.h"
#include "kit/services/OfferWallScreen.h"
#include "kit/services/ServiceLog.h"
#include "net/KXADSupport.h"
#include "points/FirstTableViewCell.h"
#include "points/JFQ_FourViewController.h"
#include "points/PointsScenes.h"
#include "shell/CustomNavViewController.h"
#include "shell/SceneProperties.h"
#include "shell/UserNavViewController.h"
#include "user/UserInfo.h"

#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace pointstest {

// A device the sample site has not seen: it starts with the site's default account.
inline const QString kDevice = u"0A1B-C2D3"_s;
inline const QString kConfigPath = u"/mobile/apps/jifen_action-getConfig_appType-ios_appId-1.html"_s;
inline const QString kCountsPath = u"/mobile/apps/jifen_action-get_appType-ios_appId-1_udid-0a1bxc2d3.html"_s;

// The sample site, and a window whose navigation wrapper holds a plain screen, on virtual time.
// The hub opens over it as the coin button (pushed) or the drawer (presented) opens it.
struct Stage {
    test::VirtualTime time;
    test::TestSite site;
    kit::Window window;
    CustomNavViewController *nav = nullptr;
    QPointer<kit::ViewController> beneath;
    QPointer<JFQ_FourViewController> hub;

    Stage()
    {
        site.pointSettingsHere();
        kit::Storyboard::resetScenes();
        registerPointsScenes();
        kit::Banner::reset();
        kit::ServiceLog::shared().clear();
        Share::sharedShare().setAppID_new(u"1"_s);
        Share::sharedShare().setJifenName(u"卡豆"_s);
        KXADSupport::resetShared();
        KXADSupport::shareADSupport().setUdid(kDevice);
        UserInfo::sharedInfo().setDidLogin(false);

        beneath = new UserNavViewController;
        nav = new CustomNavViewController(beneath);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        time.advance(0);
    }

    ~Stage()
    {
        while (kit::AlertView *alert = kit::AlertView::current())
            alert->dismissWithClickedButtonIndex(0, false);
        kit::Banner::reset();
        kit::CocounionSDK::resetForTesting();
        kit::DomobManager::resetForTesting();
        KXADSupport::resetShared();
        time.advance(1);
    }

    JFQ_FourViewController *makeHub()
    {
        return qobject_cast<JFQ_FourViewController *>(
            kit::Storyboard::main().instantiateViewControllerWithIdentifier(u"JFQ_FourViewController"_s));
    }

    // Opens the hub and waits for its first load; false when it did not arrive.
    bool open(bool presented = false)
    {
        hub = makeHub();
        if (presented) {
            SceneProperties::setIsPresent(hub, true);
            nav->presentViewController(new CustomNavViewController(hub), true);
        } else {
            nav->pushViewController(hub, true);
        }
        time.advance(1);
        const bool idle = settle();
        time.advance(0.5);
        return idle;
    }

    // Waits until the hub has no request on its way; virtual time stands still meanwhile.
    bool settle()
    {
        return QTest::qWaitFor([this] { return !hub || !hub->isLoading(); }, 5000);
    }

    // The text of each task row: name, counts, status title and whether the row opens its wall.
    QStringList rows()
    {
        QStringList out;
        kit::TableView *table = hub->firstTableView();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto *cell = qobject_cast<FirstTableViewCell *>(table->cellForRowAtIndexPath({0, row}));
            if (!cell)
                continue;
            out << u"%1 %2 %3%4"_s.arg(cell->activityLabel()->text(), cell->taskLabel()->text(),
                                       cell->statueButton()->title(),
                                       cell->selectedButton()->isEnabled() ? QString() : u" ×"_s);
        }
        return out;
    }

    // Taps the task row of the network, as the user does.
    void tapRow(const QString &adname)
    {
        const QVariantList entries = hub->titleArr();
        for (int row = 0; row < entries.size(); ++row) {
            if (entries.at(row).toMap().value(u"adname"_s).toString() != adname)
                continue;
            hub->firstTableView()->scrollToRowAtIndexPath({0, row}, kit::TableView::ScrollPosition::Middle, false);
            auto *cell = qobject_cast<FirstTableViewCell *>(hub->firstTableView()->cellForRowAtIndexPath({0, row}));
            QVERIFY(cell);
            cell->selectedButton()->fireTouchUpInside();
            time.advance(1);
            return;
        }
        QFAIL(qPrintable(u"no row for "_s + adname));
    }
};

} // namespace pointstest
