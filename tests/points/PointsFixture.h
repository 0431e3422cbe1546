#pragma once

#include "mall/MallFixture.h"

#include "kit/services/CocounionSDK.h"
#include "kit/services/DomobSDK.h"
#include "kit/services/OfferWallScreen.h"
#include "points/FirstTableViewCell.h"
#include "points/HubGiftPage.h"
#include "points/HubMallPage.h"
#include "points/JFQ_FourViewController.h"
#include "points/PointsScenes.h"
#include "points/SecondTableViewCell.h"
#include "shell/Scenes.h"

namespace pointstest {

using malltest::FakeLogin;
using malltest::kDevice;
using malltest::kScript;
using malltest::pagePath;
using malltest::pageReply;
using malltest::signIn;
using malltest::signOut;

inline const QString kConfigPath = u"/mobile/apps/jifen_action-getConfig_appType-ios_appId-1.html"_s;
inline const QString kCountsPath = u"/mobile/apps/jifen_action-get_appType-ios_appId-1_udid-0a1bxc2d3.html"_s;

// The mall's stage with the points scenes. The hub opens over it as the coin button (pushed) or
// the drawer (presented) opens it.
struct Stage : malltest::Stage {
    QPointer<JFQ_FourViewController> hub;

    // The points scenes replace the mall stage's stand-ins.
    Stage() { registerPointsScenes(); }

    JFQ_FourViewController *makeHub(bool presented = false)
    {
        return kit::Storyboard::main().instantiateAs<JFQ_FourViewController>(scenes::JFQ_FourViewController,
                                                                              {.isPresent = presented});
    }

    // Opens the hub and waits for its first load; false when it did not arrive.
    bool open(bool presented = false)
    {
        hub = makeHub(presented);
        if (presented) {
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

    // Chooses the hub's tab and waits for what it asked.
    void tab(int tag)
    {
        hub->JFQ_newButtons().at(tag - JFQ_FourViewController::tasksTabTag)->fireTouchUpInside();
        QVERIFY(settle());
        time.advance(1);
    }

    // Expands (or collapses) a gift row as a tap on it does.
    void tapGift(HubGiftPage *page, int row)
    {
        page->didSelectRowAtIndexPath(page->thirdTableView(), {0, row});
        time.advance(0.5);
        QVERIFY(QTest::qWaitFor([page] { return !page->isLoading(); }, 5000));
        time.advance(0.5);
    }

    // Name and what the expanded part shows of each gift row.
    static QStringList giftRows(HubGiftPage *page)
    {
        QStringList rows;
        kit::TableView *table = page->thirdTableView();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            table->scrollToRowAtIndexPath({0, row}, kit::TableView::ScrollPosition::None, false);
            auto *cell = qobject_cast<SecondTableViewCell *>(table->cellForRowAtIndexPath({0, row}));
            if (!cell)
                continue;
            QString detail;
            if (row == page->selectIndex())
                detail = cell->successLabel() && cell->successLabel()->isVisibleTo(cell)
                             ? cell->successLabel()->text()
                             : cell->accountTextView()->text() + u'/' + cell->passTextView()->text();
            rows << (cell->giftNameLabel()->text() + u' ' + detail).trimmed();
        }
        return rows;
    }
};

} // namespace pointstest
