#pragma once

#include "exchange/MallExchange.h"
#include "exchange/MallGrid.h"
#include "kit/controls/Button.h"
#include "kit/http/Client.h"
#include "kit/lists/CollectionView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/text/MarkupLabel.h"
#include "shell/UserNavViewController.h"

#include <QImage>
#include <QPointer>
#include <QVariantList>

// The points mall, scene "KXMallViewController", pushed by the video grid's carousel: the user's
// balance over a grid of items, 30 to a page, with pull-to-refresh and load-more, and the signed
// exchange of an item behind the confirm dialog, with the result pop-up after it. Its bar has its
// own back button and a more menu; its header leads to the "waps" wall.
class KXMallViewController : public UserNavViewController {
    Q_OBJECT
public:
    static const QString toastText;       // "每天暂可获10次积分"

    explicit KXMallViewController(QObject *parent = nullptr);
    ~KXMallViewController() override;

    bool isPresent() const { return m_isPresent; }
    void setIsPresent(bool isPresent) { m_isPresent = isPresent; }

    // getjifen: the balance into the header.
    void requestUserPoints();
    void requestItemsForPageIndex(int pageIndex);
    void actionForExchangeButton(kit::Button *sender);
    void actionForButtonOfDialog(kit::Button *sender);
    void actionForConfirmButton(kit::Button *sender);
    void actionForEmptyRefreshButton(kit::Button *sender);
    void actionForBackButton(kit::Button *sender);
    void actionForMoreOptionButton(kit::Button *sender);
    // The action sheet of the more menu: 0 home, 1 rating, 2 customer service.
    void actionSheetClickedButtonAtIndex(int index);
    // The header's "赚取积分": the "waps" wall over the mall.
    void earnPoints(kit::Button *sender);

    // The outlets; asking for one loads the view.
    kit::CollectionView *collectionView();
    kit::Button *emptyRefreshButton();
    kit::Button *backButton();
    kit::Button *moreOptionButton();
    kit::ProgressHUD *hud();
    kit::MarkupLabel *pointsLabel() const { return m_pointsLabel; }
    MallExchange *exchange() const { return m_exchange; }

    QVariantList itemsArray() const { return m_grid ? m_grid->itemsArray() : QVariantList(); }
    int points() const { return m_points; }
    bool requestUserPointsDone() const { return m_requestUserPointsDone; }
    bool requestItemsForPageIndexDone() const { return m_requestItemsForPageIndexDone; }
    bool isLoading() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    kit::CollectionReusableView *header(kit::CollectionView *grid, const kit::IndexPath &indexPath);
    void endLoad();
    void scrollViewDidEndDragging();
    void refreshAfterExchange();

    bool m_isPresent = false;
    QPointer<kit::CollectionView> m_collectionView;
    QPointer<kit::Button> m_emptyRefreshButton;
    QPointer<kit::Button> m_backButton;
    QPointer<kit::Button> m_moreOptionButton;
    QPointer<kit::ProgressHUD> m_hud;
    QPointer<kit::MarkupLabel> m_pointsLabel;
    MallGrid *m_grid = nullptr;
    MallExchange *m_exchange = nullptr;
    int m_itemsInPage = MallRules::itemsInPage;
    int m_points = 0;
    bool m_requestUserPointsDone = true;
    bool m_requestItemsForPageIndexDone = true;
    QImage m_originNaviBarBackgroundImage;
    kit::http::RequestHandle m_pointsRequest;
};
