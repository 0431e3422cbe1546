#pragma once

#include "kit/http/Client.h"
#include "kit/lists/TableView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/text/Label.h"
#include "kit/text/TextView.h"
#include "points/OfferWalls.h"
#include "shell/Scenes.h"
#include "shell/UserNavViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class FirstTableViewCell;
class HubGiftPage;

// What the offer-wall hub and its gift-progress twin share: the tab buttons, the task list of the
// config (table 600, one row per open network, each opening its wall), the rules text, the one HUD
// of all their requests, the edition's colours and "dianru" key, and the way back.
//
// Leaving is idempotent: the failures of one appearance leave once, and a screen that is no longer
// on top of its stack (or no longer presented) never pops or dismisses anything beneath it.
class HubBaseViewController : public UserNavViewController,
                              public kit::TableViewDataSource,
                              public kit::TableViewDelegate,
                              public OfferWalls::DianruAnswers {
    Q_OBJECT
public:
    static constexpr int tasksTabTag = 500;
    static constexpr int taskTableTag = 600;
    static constexpr double tabBarHeight = 40;

    ~HubBaseViewController() override;

    // Presented (drawer, floating get-coins view) rather than pushed (coin buttons).
    bool isPresent() const { return m_isPresent; }
    void setIsPresent(bool isPresent) { m_isPresent = isPresent; }
    void setArguments(const HubArguments &arguments) { m_isPresent = arguments.isPresent; }

    // getConfig: the task entries and the rules.
    virtual void requestTask() = 0;
    virtual void selectAction(kit::Button *sender) = 0;
    // A task row's button: opens the row's wall.
    virtual void earnPoints47(kit::Button *sender) = 0;
    void goBackNav(kit::Button *sender) override;

    // The outlets; asking for one loads the view.
    QList<kit::Button *> JFQ_newButtons();
    // The task page.
    kit::View *firstView();
    kit::TableView *firstTableView();
    kit::Label *titleLabel();
    kit::TextView *ruleTextView();
    kit::ProgressHUD *HUD();
    kit::Button *selectBtn() const { return m_selectBtn; }

    QVariantList titleArr() const { return m_titleArr; }
    QString ruleString() const { return m_ruleString; }
    QVariantMap colorDic() const { return m_colorDic; }
    bool justOne() const { return m_justOne; }
    bool hasLeft() const { return m_left; }
    // A request of the screen is on its way.
    virtual bool isLoading() const;

    int numberOfRowsInSection(kit::TableView *tableView, int section) override;
    double heightForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;

protected:
    explicit HubBaseViewController(QObject *parent = nullptr);

    // The scrolling left title is the points name while the screen shows; an appearance with the
    // tasks tab chosen loads the tasks (appearOnTasksTab), any other tab sends nothing.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    virtual void appearOnTasksTab() = 0;

    // After the subclass made its pages (and set the task table, the title label and the rules
    // text): the HUD, the tab buttons along y, the first one selected, the "dianru" key and
    // delegate, and the edition's colours on the title band and the rules.
    void loadHub(const QStringList &tabTitles, double tabsTop);
    // A page below the tab buttons: from top to the bottom of the view.
    kit::View *addPage(kit::View *page, double top);
    // The task table on a page, below top.
    kit::TableView *makeTaskTable(kit::View *page, double top);
    kit::TextView *makeRuleTextView(kit::View *page);
    // Marks the tapped tab; the subclass then shows its page.
    void selectTab(kit::Button *sender);
    // The gift page in front; its gifts for a signed-in user, after the login screen otherwise.
    void showGiftPage(HubGiftPage *page);
    void track(const kit::http::RequestHandle &handle);

    // getConfig behind the HUD. On success: the open task entries, the rules text under ruleKey of
    // "ios", then loaded(reply) and the rules shown. On failure the screen leaves with "获取任务失败".
    // The screen owns the request, so loaded runs only while the screen is there.
    void requestConfig(const QString &ruleKey, std::function<void(const QVariant &reply)> loaded);

    // A task row: the network's name and the button that opens its wall; the status as given.
    FirstTableViewCell *taskCell(kit::TableView *tableView, const kit::IndexPath &indexPath, bool open);
    // The network key of a task row's button; empty for a row that is not there (or once left).
    QString adnameOfRow(const kit::Button *sender) const;
    // The walls both screens open alike: "waps", "youmi" (its return asks the config again),
    // "yijifen", "dianru" and "cocounion". False for any other network.
    bool openWall(const QString &adname);

    QPointer<kit::View> m_firstView;
    QPointer<kit::TableView> m_firstTableView;
    QPointer<kit::Label> m_titleLabel;
    QPointer<kit::TextView> m_ruleTextView;
    QPointer<kit::ProgressHUD> m_HUD;
    QPointer<kit::Button> m_selectBtn;
    QVariantList m_titleArr;
    QString m_ruleString;
    QVariantMap m_colorDic;
    bool m_justOne = false;
    bool m_left = false;

private:
    bool m_isPresent = false;
    QList<QPointer<kit::Button>> m_tabButtons;
    kit::http::RequestGroup m_requests;
};
