/*
 * Runs the home tab on top of the shared paging. It embeds a video grid and takes each page's
 * "video" rows as its list, plus the first page's carousel and pinned rows. Its own pull handlers
 * set m_isNoPageInUrl: a refresh fetches from page 1, while load-more only reloads the grid and
 * shows a toast. When the ad is wanted on appearance, the banner goes to the top, the grid moves
 * down by bannerHeight and a context-wide timer closes the banner after bannerAutoCloseDelay; the
 * close button moves the grid back up.
 */
#include "video/browse/HomeMainViewController.h"

#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/core/Guard.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/Storyboard.h"
#include "kit/services/WapsSDK.h"
#include "kit/view/Animation.h"
#include "kit/webimage/WebImageBinding.h"
#include "net/KXADSupport.h"
#include "shell/Scenes.h"
#include "video/browse/HomeFeedPage.h"

using namespace Qt::StringLiterals;

namespace {

// For the whole run (the current context): while one automatic close is on its way, no other is
// armed.
struct BannerAutoClose {
    bool armed = false;
};

// The flag lives in a service of the current context, so it outlasts any one controller and is
// shared by every home tab in that context.
bool &bannerAutoCloseArmed()
{
    return kit::Context::current().service<BannerAutoClose>().armed;
}

} // namespace

HomeMainViewController::HomeMainViewController(QObject *parent) : PagedTabViewController(parent) {}

bool HomeMainViewController::isBannerAutoCloseArmed()
{
    return bannerAutoCloseArmed();
}

void HomeMainViewController::viewDidLoad()
{
    PagedTabViewController::viewDidLoad();
    auto *grid = kit::Storyboard::main().instantiateAs<VideoListViewController>(scenes::VideoListViewController);
    embedList(grid);
    m_videoListController = grid;
    grid->setHiddenTypeButton(true);

    // These are set after embedList, so they replace its handlers. Each pull first records its
    // kind in m_isNoPageInUrl, which the overridden loadDataSource reads.
    grid->refreshHandler = kit::guard(this, [this] {
        m_isNoPageInUrl = false;
        refreshFromFirstPage();
    });
    grid->loadMoreHandler = kit::guard(this, [this] {
        m_isNoPageInUrl = true;
        loadDataSource();
    });

    setUpTabRootBar();
    startPaging();
}

void HomeMainViewController::loadDataSource()
{
    // startPaging reaches this point with the flag still false, so the first load fetches. After a
    // load-more, only a refresh clears the flag again.
    if (!m_isNoPageInUrl) {
        PagedTabViewController::loadDataSource();
        return;
    }
    if (m_videoListController)
        m_videoListController->reloadData();
    kit::Toast::show(view(), u"到底啦!"_s);
}

QVariantList HomeMainViewController::listOfReply(const QVariant &reply) const
{
    // Only the "video" list counts as rows. A non-dictionary reply yields none, which the paging
    // reports as the end.
    return HomeFeedPage::fromReply(reply).video;
}

void HomeMainViewController::tookRows(const QVariant &reply, bool firstPage)
{
    // On later pages the focus and stick lists from page 1 stay as they are. An empty first page
    // never reaches this point, so the earlier lists stay in that case too.
    if (!firstPage)
        return;
    const HomeFeedPage page = HomeFeedPage::fromReply(reply);
    m_dataArrayFocus = page.focus;
    m_dataArrayStick = page.stick;
}

void HomeMainViewController::showRows()
{
    // Focus and stick are handed over before the base class reloads the grid, so that reload sees
    // them.
    if (m_videoListController) {
        m_videoListController->setDataArrayFocus(m_dataArrayFocus);
        m_videoListController->setDataArrayStick(m_dataArrayStick);
    }
    PagedTabViewController::showRows();
}

void HomeMainViewController::viewDidAppear(bool animated)
{
    // Puts the grid back to the bounds first; the banner then moves it down again.
    PagedTabViewController::viewDidAppear(animated);
    // Both isNeedAd and supportPopupAD must hold; showBannerAdOrNot(false) does nothing.
    if (isNeedAd())
        showBannerAdOrNot(KXADSupport::shareADSupport().supportPopupAD());
}

void HomeMainViewController::didReceiveMemoryWarning()
{
    PagedTabViewController::didReceiveMemoryWarning();
    kit::WebImageBinding::loader().clearMemory();
}

void HomeMainViewController::setGridFrame(const QRectF &frame, bool animated)
{
    if (!m_videoListController)
        return;
    kit::View *gridView = m_videoListController->view();
    if (animated)
        kit::Animation::animate(this, bannerAnimationDuration, [gridView, frame] { gridView->setFrame(frame); });
    else
        gridView->setFrame(frame);
}

void HomeMainViewController::showBannerAdOrNot(bool show)
{
    if (!show)
        return;
    // Any banner still up is closed before a new one is placed at the root's top-left corner.
    kit::WapsSDK::closeBanner();
    kit::WapsSDK::showBanner(view(), QPointF(0, 0));
    // The close button is made once and reused while it lives. The QPointer turns null once it has
    // been deleted, so a later show builds a new one.
    if (!m_bannerCloseButton) {
        auto *close = new kit::Button(QRectF(289, 0, 31, 25));
        close->setImageNamed(u"banner_close_button.png"_s);
        close->addTarget(this, &HomeMainViewController::bannerCloseButtonAction);
        view()->addSubview(close);
        close->show();
        m_bannerCloseButton = close;
    }
    m_bannerCloseButton->raise();
    if (m_videoListController) {
        const QRectF frame = m_videoListController->view()->frame();
        // For example, a grid frame at y 0 and 480 high becomes y 50 and 430 high.
        setGridFrame(QRectF(frame.x(), bannerHeight, frame.width(), frame.height() - bannerHeight), true);
    }
    bool &armed = bannerAutoCloseArmed();
    // While one timer is pending, another show arms no second one; the pending timer closes
    // whatever banner is up when it fires.
    if (armed)
        return;
    armed = true;
    QPointer<HomeMainViewController> self(this);
    // The context's clock runs this only while the context (and so the flag) lives.
    kit::after(bannerAutoCloseDelay, [self, &armed] {
        armed = false;
        kit::WapsSDK::closeBanner();
        if (self && self->m_bannerCloseButton)
            self->m_bannerCloseButton->sendActionsForControlEvents(kit::ControlEvent::TouchUpInside);
    });
}

void HomeMainViewController::bannerCloseButtonAction(kit::Button *sender)
{
    Q_UNUSED(sender)
    kit::WapsSDK::closeBanner();
    if (m_bannerCloseButton) {
        // Later: it is the sender of this action.
        m_bannerCloseButton->hide();
        m_bannerCloseButton->deleteLater();
        m_bannerCloseButton = nullptr;
    }
    if (m_videoListController) {
        const QRectF frame = m_videoListController->view()->frame();
        // The reverse of the shift in showBannerAdOrNot: y 50 and 430 high becomes y 0 and 480
        // high.
        setGridFrame(QRectF(frame.x(), 0, frame.width(), frame.height() + bannerHeight), true);
    }
}
