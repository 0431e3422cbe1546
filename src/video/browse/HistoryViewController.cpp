/*
 * Shows the stored watch history, newest first, in an embedded video grid and offers to clear it
 * all after a confirmation. viewDidLoad builds a hidden delete alert over the screen and embeds
 * the grid with both of its pulls switched off. Every viewWillAppear fits the grid to the screen
 * and reads the history again through loadCacheData. The bar's last button reveals the alert in an
 * animation; cancel and confirm both hide it, and confirm then clears WatchHistory and reloads.
 * The alert's views and the grid are held through QPointer, so each use checks them for null.
 */
#include "video/browse/HistoryViewController.h"

#include "kit/core/Value.h"
#include "kit/screens/NavigationController.h"
#include "kit/text/Label.h"
#include "kit/view/Animation.h"
#include "kit/view/Fonts.h"
#include "shell/CustomTabViewController.h"
#include "video/api/WatchHistory.h"
#include "video/browse/EmbeddedVideoGrid.h"
#include "video/browse/HomeFeedPage.h"
#include "video/browse/VideoListViewController.h"

#include <algorithm>

using namespace Qt::StringLiterals;

const QString HistoryViewController::alertAnimationName = u"alertGo"_s;

HistoryViewController::HistoryViewController(QObject *parent) : UserNavViewController(parent) {}

void HistoryViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    setNavLeftModel(0);
    setNavRightLastButtonModel(2);

    // The alert is built once and kept hidden: its panel is faded to zero alpha and its dimming
    // layer is hidden, so toPushNav only has to reveal them.
    buildDeleteAlert();
    m_deleteAlertView->setAlpha(0);
    // A view faded out takes no touches on the phone; here it must be told.
    m_deleteAlertView->setUserInteractionEnabled(false);
    m_deleteAlertBg->setHidden(true);

    // The history is read in full from local storage, so the grid gets neither pull-to-refresh nor
    // load-more.
    m_videoList = embedVideoGrid(this, [](VideoListViewController *grid) {
        grid->disablePullLoadMore = true;
        grid->disablePullRefresh = true;
    });
}

void HistoryViewController::buildDeleteAlert()
{
    kit::View *root = view();
    const QRectF bounds = root->bounds();

    // The dimming layer covers the whole root and stretches with it; an alpha of 102 out of 255 is
    // about 40% black.
    m_deleteAlertBg = new kit::View(bounds, root);
    m_deleteAlertBg->setBackgroundColor(QColor(0, 0, 0, 102));
    kit::setAutoresizingMask(m_deleteAlertBg, kit::FlexibleWidth | kit::FlexibleHeight);

    const double width = 260;
    const double height = 140;
    // The panel is centred horizontally, 140 points from the top: on a 320-point-wide root, x =
    // (320 - 260) / 2 = 30. The flexible margins keep it centred when the width changes.
    m_deleteAlertView = new kit::View(QRectF((bounds.width() - width) / 2, 140, width, height), root);
    m_deleteAlertView->setBackgroundColor(Qt::white);
    m_deleteAlertView->setCornerRadius(8);
    m_deleteAlertView->setClipsToBounds(true);
    kit::setAutoresizingMask(m_deleteAlertView, kit::FlexibleLeftMargin | kit::FlexibleRightMargin);

    auto *message = new kit::Label(QRectF(16, 24, width - 32, 50), m_deleteAlertView);
    message->setText(u"确定清空全部观看历史吗？"_s);
    message->setFont(kit::systemFont(16));
    message->setTextAlignment(Qt::AlignCenter);
    message->setNumberOfLines(2);

    // The one-point rule at y = 95 (height - 45) sits just above the button row, which starts at y
    // = 96 (height - 44) and fills the bottom 44 points.
    auto *rule = new kit::View(QRectF(0, height - 45, width, 1), m_deleteAlertView);
    rule->setBackgroundColor(QColor(0xDD, 0xDD, 0xDD));

    // Each button takes half the panel: cancel at x 0 and confirm at x 130 for a width of 260.
    const auto makeButton = [this, width, height](double x, const QString &title, const QColor &color) {
        auto *button = new kit::Button(QRectF(x, height - 44, width / 2, 44), m_deleteAlertView);
        button->setTitle(title);
        button->setTitleColor(color);
        button->setTitleFont(kit::systemFont(17));
        button->setExclusiveTouch(true);
        return button;
    };
    m_deleteCancelButton = makeButton(0, u"取消"_s, QColor(0x66, 0x66, 0x66));
    m_deleteCancelButton->addTarget(this, &HistoryViewController::deleteCancel);
    m_deleteSureButton = makeButton(width / 2, u"清空"_s, QColor(0xE0, 0x3C, 0x31));
    m_deleteSureButton->addTarget(this, &HistoryViewController::deleteSure);
}

void HistoryViewController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    setNavTitle(u"观看历史"_s);
    // When the grid exists, its frame is reset to the whole screen before the list is read again.
    if (m_videoList)
        m_videoList->view()->setFrame(QRectF(QPointF(0, 0), view()->bounds().size()));
    loadCacheData();
}

void HistoryViewController::viewWillDisappear(bool animated)
{
    UserNavViewController::viewWillDisappear(animated);
    isNavTitleHidden(true);
}

// The entries are filtered first, and then the method returns early if there is no grid. Before
// the view has loaded, the delete button's state is therefore left as it was.
void HistoryViewController::loadCacheData()
{
    // Entries that are not dictionaries are no video; the newest is shown first.
    QVariantList videos;
    for (const QVariant &entry : WatchHistory::entries())
        if (kit::isMap(entry))
            videos.append(entry);
    std::reverse(videos.begin(), videos.end());

    if (!m_videoList)
        return;
    // With no entries the grid is hidden rather than shown empty, and the bar's delete is
    // disabled. The grid keeps whatever data array it had before, but stays hidden.
    if (videos.isEmpty()) {
        m_videoList->view()->setHidden(true);
        isnavRightDeleteEnable(false);
        return;
    }
    isnavRightDeleteEnable(true);
    m_videoList->view()->setHidden(false);
    m_videoList->setDataArray(videos);
    m_videoList->reloadData();
}

void HistoryViewController::toPushNav(kit::Button *sender)
{
    // Only the delete button, tag lastButtonTag, opens the alert. Calls made before the alert
    // exists are ignored.
    if (!sender || sender->tag() != lastButtonTag || !m_deleteAlertBg || !m_deleteAlertView)
        return;
    // Both reveals sit in one named animation block. The dimming layer is brought to the front
    // first and the panel second, because the grid was added after them and would otherwise cover
    // them; the panel must also stay above the dimming layer.
    kit::Animation::begin(alertAnimationName);
    m_deleteAlertBg->setHidden(false);
    view()->bringSubviewToFront(m_deleteAlertBg);
    m_deleteAlertView->setAlpha(1);
    m_deleteAlertView->setUserInteractionEnabled(true);
    view()->bringSubviewToFront(m_deleteAlertView);
    kit::Animation::commit();
}

void HistoryViewController::hideDeleteAlert()
{
    if (!m_deleteAlertBg || !m_deleteAlertView)
        return;
    kit::Animation::begin(alertAnimationName);
    m_deleteAlertBg->setHidden(true);
    m_deleteAlertView->setAlpha(0);
    // Touches are turned off again along with the fade, as in viewDidLoad.
    m_deleteAlertView->setUserInteractionEnabled(false);
    kit::Animation::commit();
}

void HistoryViewController::deleteCancel(kit::Button *sender)
{
    Q_UNUSED(sender)
    hideDeleteAlert();
}

void HistoryViewController::deleteSure(kit::Button *sender)
{
    Q_UNUSED(sender)
    hideDeleteAlert();
    // The alert is hidden before clearing. loadCacheData then finds no entries, hides the grid and
    // disables delete.
    WatchHistory::clear();
    loadCacheData();
}

void HistoryViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    CustomTabViewController::setGetKavelCoinViewHidden(this, false);
    if (kit::NavigationController *nav = navigationController())
        nav->popViewController(true);
}
