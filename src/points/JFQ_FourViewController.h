#pragma once

#include "kit/core/NotificationCenter.h"
#include "kit/http/Client.h"
#include "kit/lists/TableView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/text/Label.h"
#include "kit/text/TextView.h"
#include "points/OfferWalls.h"
#include "shell/UserNavViewController.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class HubGiftPage;
class HubMallPage;

// The offer-wall hub, scene "JFQ_FourViewController": four pages under four tab buttons (tasks,
// mall, gifts, rules). The task page lists one row per open network with the user's finished and
// required counts under the balance band; a row opens its network's wall. The mall and gift pages
// are classes of their own (HubMallPage, HubGiftPage) that the hub owns and drives.
//
// Leaving is idempotent: the failures of one appearance leave once, and a hub that is no longer
// on top of its stack (or no longer presented) never pops or dismisses anything beneath it.
class JFQ_FourViewController : public UserNavViewController,
                               public kit::TableViewDataSource,
                               public kit::TableViewDelegate,
                               public OfferWalls::DianruAnswers {
    Q_OBJECT
    Q_PROPERTY(bool isPresent READ isPresent WRITE setIsPresent)
public:
    static constexpr int tasksTabTag = 500;
    static constexpr int mallTabTag = 501;
    static constexpr int giftsTabTag = 502;
    static constexpr int rulesTabTag = 503;
    static constexpr int taskTableTag = 600;
    static constexpr double tabBarHeight = 40;
    static constexpr double balanceBandHeight = 36;

    explicit JFQ_FourViewController(QObject *parent = nullptr);
    ~JFQ_FourViewController() override;

    // Presented (drawer, floating get-coins view) rather than pushed (coin buttons).
    bool isPresent() const { return m_isPresent; }
    void setIsPresent(bool isPresent) { m_isPresent = isPresent; }

    // getConfig: the task entries and the rules; then the balance and counts again.
    void requestTask();
    // get: the balance and the finished counts.
    void requestUserPoints();
    void selectAction(kit::Button *sender);
    void goBackNav(kit::Button *sender) override;
    // A task row's button: opens the row's wall.
    void earnPoints47(kit::Button *sender);
    // The "dianjoy" wall is closing: one task-list reload per visit.
    void dianLeGoBack();

    // The outlets; asking for one loads the view.
    QList<kit::Button *> JFQ_newButtons();
    kit::View *firstView();
    kit::View *secondView();
    kit::View *thirdView();
    kit::View *fourView();
    kit::TableView *firstTableView();
    kit::Label *titleLabel();
    kit::TextView *ruleTextView();
    kit::ProgressHUD *HUD();
    kit::Button *selectBtn() const { return m_selectBtn; }
    HubMallPage *mallPage() const { return m_mallPage; }
    HubGiftPage *giftPage() const { return m_giftPage; }

    QVariantList titleArr() const { return m_titleArr; }
    QVariantMap finishTask() const { return m_finishTask; }
    int points() const { return m_points; }
    QString ruleString() const { return m_ruleString; }
    QVariantMap colorDic() const { return m_colorDic; }
    bool justOne() const { return m_justOne; }
    bool hasLeft() const { return m_left; }
    // A request of the hub or of its mall or gift page is on its way.
    bool isLoading() const;

    // The two halves of a pull-to-refresh of the mall page: the balance and page 0.
    bool requestUserPointsDone() const { return m_requestUserPointsDone; }
    bool requestItemsForPageIndexDone() const { return m_requestItemsForPageIndexDone; }
    void setRequestItemsForPageIndexDone(bool done) { m_requestItemsForPageIndexDone = done; }
    // The mall page's request ended (success or failure): ends the refresh when the balance is in
    // too, hides the HUD when no refresh runs.
    void itemsPageRequestDidFinish();

    static QPixmap imageFromColor(const QColor &color);

    int numberOfRowsInSection(kit::TableView *tableView, int section) override;
    kit::TableViewCell *cellForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    void scrollViewDidEndDragging(kit::ScrollView *scrollView, bool willDecelerate) override;


protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildPages();
    void buildTabButtons();
    kit::View *addPage(kit::View *page);
    void startRefreshIfPulled(kit::ScrollView *scrollView);
    void endRefreshIfBothDone();
    void userPointsFailed(const kit::http::Error &error);
    void taskRequestFailed();
    void track(const kit::http::RequestHandle &handle);

    bool m_isPresent = false;
    QList<QPointer<kit::Button>> m_tabButtons;
    QPointer<kit::View> m_firstView;
    QPointer<kit::View> m_fourView;
    QPointer<kit::TableView> m_firstTableView;
    QPointer<kit::Label> m_titleLabel;
    QPointer<kit::TextView> m_ruleTextView;
    QPointer<kit::ProgressHUD> m_HUD;
    QPointer<kit::Button> m_selectBtn;
    HubMallPage *m_mallPage = nullptr;
    HubGiftPage *m_giftPage = nullptr;

    QVariantList m_titleArr;
    QVariantMap m_finishTask;
    int m_points = 0;
    QString m_ruleString;
    QVariantMap m_colorDic;
    bool m_requestUserPointsDone = true;
    bool m_requestItemsForPageIndexDone = true;
    bool m_justOne = false;
    bool m_left = false;
    bool m_failureAlertShown = false;
    bool m_pointsBannerShown = false;

    kit::ObserverToken m_dianjoyObserver;
    QList<kit::http::RequestHandle> m_requests;
};
