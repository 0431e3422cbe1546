#pragma once

#include "kit/core/NotificationCenter.h"
#include "kit/http/Client.h"
#include "points/HubBaseViewController.h"

#include <QPixmap>
#include <QPointer>
#include <QVariantMap>

class HubGiftPage;
class HubMallPage;

// The offer-wall hub, scene "JFQ_FourViewController": four pages under four tab buttons (tasks,
// mall, gifts, rules). The task page lists one row per open network with the user's finished and
// required counts under the balance band; a row opens its network's wall. The mall and gift pages
// are classes of their own (HubMallPage, HubGiftPage) that the hub owns and drives.
class JFQ_FourViewController : public HubBaseViewController {
    Q_OBJECT
public:
    static constexpr int mallTabTag = 501;
    static constexpr int giftsTabTag = 502;
    static constexpr int rulesTabTag = 503;
    static constexpr double balanceBandHeight = 36;

    explicit JFQ_FourViewController(QObject *parent = nullptr);
    ~JFQ_FourViewController() override;

    // getConfig: the task entries and the rules; then the balance and counts again.
    void requestTask() override;
    // get: the balance and the finished counts.
    void requestUserPoints();
    void selectAction(kit::Button *sender) override;
    void earnPoints47(kit::Button *sender) override;
    // The "dianjoy" wall is closing: one task-list reload per visit.
    void dianLeGoBack();

    // The outlets; asking for one loads the view.
    kit::View *secondView();
    kit::View *thirdView();
    kit::View *fourView();
    HubMallPage *mallPage() const { return m_mallPage; }
    HubGiftPage *giftPage() const { return m_giftPage; }

    QVariantMap finishTask() const { return m_finishTask; }
    int points() const { return m_points; }
    // A request of the hub or of its mall or gift page is on its way.
    bool isLoading() const override;

    // The two halves of a pull-to-refresh of the mall page: the balance and page 0.
    bool requestUserPointsDone() const { return m_requestUserPointsDone; }
    bool requestItemsForPageIndexDone() const { return m_requestItemsForPageIndexDone; }
    void setRequestItemsForPageIndexDone(bool done) { m_requestItemsForPageIndexDone = done; }
    // The mall page's request ended (success or failure): ends the refresh when the balance is in
    // too, hides the HUD when no refresh runs.
    void itemsPageRequestDidFinish();

    static QPixmap imageFromColor(const QColor &color);

    kit::TableViewCell *cellForRowAtIndexPath(kit::TableView *tableView, const kit::IndexPath &indexPath) override;
    void scrollViewDidEndDragging(kit::ScrollView *scrollView, bool willDecelerate) override;

protected:
    void viewDidLoad() override;
    void appearOnTasksTab() override;

private:
    void buildPages();
    void startRefreshIfPulled(kit::ScrollView *scrollView);
    void endRefreshIfBothDone();
    void userPointsFailed(const kit::http::Error &error);

    QPointer<kit::View> m_fourView;
    HubMallPage *m_mallPage = nullptr;
    HubGiftPage *m_giftPage = nullptr;

    QVariantMap m_finishTask;
    int m_points = 0;
    bool m_requestUserPointsDone = true;
    bool m_requestItemsForPageIndexDone = true;

    kit::ObserverToken m_dianjoyObserver;
};
