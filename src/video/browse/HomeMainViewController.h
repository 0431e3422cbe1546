#pragma once

#include "kit/controls/Button.h"
#include "video/browse/PagedTabViewController.h"
#include "video/browse/VideoListViewController.h"

#include <QPointer>
#include <QVariant>
#include <QVariantList>

// The home tab: pages through its list address into the embedded video grid, with the carousel
// and pinned rows of the first page, and the "waps" banner ad at its top when the tab shell asks
// for it and the ad policy allows it. Its bar (see TabRootViewController) opens the drawer, the
// offer-wall hub, the watch history (phone only) and the search.
//
// Load-more never fetches here: it ends the spinners and says "到底啦!", so the tab shows its
// first page only.
class HomeMainViewController : public PagedTabViewController {
    Q_OBJECT
public:
    static constexpr double bannerHeight = 50;
    static constexpr double bannerAutoCloseDelay = 20;
    static constexpr double bannerAnimationDuration = 0.25;

    explicit HomeMainViewController(QObject *parent = nullptr);

    SelectionRewrite selectionRewrite() const override { return SelectionRewrite::Home; }
    // The home tab fetches only when the request does not come from load-more.
    void loadDataSource() override;

    VideoListViewController *videoListController() const { return m_videoListController; }
    QVariantList dataArrayFocus() const { return m_dataArrayFocus; }
    QVariantList dataArrayStick() const { return m_dataArrayStick; }
    bool isNoPageInUrl() const { return m_isNoPageInUrl; }
    kit::Button *bannerCloseButton() const { return m_bannerCloseButton; }

    void showBannerAdOrNot(bool show);
    void bannerCloseButtonAction(kit::Button *sender);
    // Whether a banner's automatic close is armed, for the whole run (the current context).
    static bool isBannerAutoCloseArmed();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void didReceiveMemoryWarning() override;

    QVariantList listOfReply(const QVariant &reply) const override;
    // Page 1 brings the carousel and the pinned rows.
    void tookRows(const QVariant &reply, bool firstPage) override;
    void showRows() override;

    QPointer<VideoListViewController> m_videoListController;
    QVariantList m_dataArrayFocus;
    QVariantList m_dataArrayStick;

private:
    void setGridFrame(const QRectF &frame, bool animated);

    bool m_isNoPageInUrl = false;
    QPointer<kit::Button> m_bannerCloseButton;
};
