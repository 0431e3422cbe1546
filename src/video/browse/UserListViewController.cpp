/*
 * Builds the addresses of the lists this screen shows, takes its opening arguments, and answers
 * the paging it inherits from HomeMainViewController. Each reply passes through listOfReply, which
 * picks the rows by kind of list, and tookRows, which keeps page 1's carousel and retitles the bar
 * from the first row. viewDidLoad sets up the embedded grid for an uploader's list or for a game
 * or special list, raises the HUD, and points the grid's refresh back to page 1. Both close
 * buttons dismiss the screen.
 */
#include "video/browse/UserListViewController.h"

#include "common/KXCommon.h"
#include "kit/core/Guard.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "video/api/VideoPlayerViewRequestModel.h"
#include "video/browse/HomeFeedPage.h"
#include "video/browse/VideoListViewController.h"

using namespace Qt::StringLiterals;

std::optional<QString> UserListViewController::userCardURL(const QVariant &bid)
{
    // A bid that is not a plain decimal number gives no address, and the caller logs the tap and
    // opens nothing.
    if (!VideoPlayerViewRequestModel::isDigitsId(bid))
        return std::nullopt;
    const kit::Settings &settings = kit::Settings::instance();
    // The address stops at "_page-" so the page number can be appended to it.
    return settings.host(kit::Settings::HostRole::MainWeb) + u"/api/user_action-card_key-"_s
           + settings.string(u"userCardAPIKey"_s) + u"_bid-"_s + kit::describe(bid) + u"_page-"_s;
}

std::optional<QString> UserListViewController::gameTopListURL(const QVariant &gameId)
{
    if (!VideoPlayerViewRequestModel::isDigitsId(gameId))
        return std::nullopt;
    const kit::Settings &settings = kit::Settings::instance();
    // The "%d" placeholders are never formatted; the replace below swaps that whole tail out.
    QString url = settings.host(kit::Settings::HostRole::MainWeb) + u"/api/kavelApp_action-top_key-"_s
                  + settings.string(u"videoAPIKey"_s)
                  + u"_menuid-2_type-click_time-day_gameId-%d_page-%d.html"_s;
    // For gameId 7 the end becomes "..._time-day_gameId-7_appver-<version>_page-", so no "%d"
    // stays in the address.
    url.replace(u"_gameId-%d_page-%d.html"_s,
                u"_gameId-"_s + kit::describe(gameId) + u"_appver-"_s + KXCommon::appVersionText() + u"_page-"_s);
    return url;
}

std::optional<QString> UserListViewController::focusListURL(const QString &info)
{
    const QString url = KXCommon::carouselURL(info);
    // An empty result means the carousel's info did not yield an address.
    if (url.isEmpty())
        return std::nullopt;
    return url;
}

QString UserListViewController::titleFor(const QString &userTitle, int focusType, const QVariant &firstVideo)
{
    if (!userTitle.isEmpty())
        return userTitle;
    // Only focusType 2 reads "game"; 0, 4 or any other type reads "nickname".
    return kit::stringValue(kit::valueAt(firstVideo, focusType == 2 ? u"game"_s : u"nickname"_s));
}

UserListViewController::UserListViewController(QObject *parent) : HomeMainViewController(parent) {}

void UserListViewController::setArguments(const UserListArguments &arguments)
{
    setUrlString(arguments.urlString);
    m_userTitle = arguments.userTitle;
    m_focusType = arguments.focusType;
    m_isVideoUserList = arguments.isVideoUserList;
    m_isTypeButtonPush = arguments.isTypeButtonPush;
}

void UserListViewController::viewDidLoad()
{
    // Ends in loadDataSource, this list's own: page 1 is on its way.
    HomeMainViewController::viewDidLoad();
    setNavLeftModel(0);

    VideoListViewController *grid = videoListController();
    grid->setIsUserList(true);
    // A game or special list keeps full cards with their uploaders but hides the game button. An
    // uploader's own list stays a user list, which gives short cards without uploader views, and
    // keeps the game button.
    if (m_isTypeButtonPush) {
        grid->setHiddenTypeButton(true);
        grid->setIsUserList(false);
    } else {
        grid->setHiddenTypeButton(false);
    }

    if (kit::ProgressHUD *hud = HUD()) {
        // The HUD is raised above the grid so the loading indicator is not hidden behind the
        // cards.
        view()->bringSubviewToFront(hud);
        hud->show(true);
    }
    // Pull-to-refresh on the grid restarts this list from page 1.
    grid->refreshHandler = kit::guard(this, [this] { refreshFromFirstPage(); });
}

void UserListViewController::loadDataSource()
{
    requestPage();
}

QVariantList UserListViewController::listOfReply(const QVariant &reply) const
{
    // An uploader's cards come as a bare array; any other reply is a feed page whose "video" list
    // holds the rows.
    return m_isVideoUserList ? HomeFeedPage::cardList(reply) : HomeFeedPage::fromReply(reply).video;
}

void UserListViewController::tookRows(const QVariant &reply, bool firstPage)
{
    // Only page 1 of a feed sets the carousel, and later pages leave it as it is.
    if (firstPage && !m_isVideoUserList)
        m_dataArrayFocus = HomeFeedPage::fromReply(reply).focus;
    // The title is worked out again on every page from that page's first row. The empty userTitle
    // makes it come from the data alone; applyTitle still prefers a fixed userTitle.
    m_titleString = titleFor(QString(), m_focusType, listOfReply(reply).value(0));
    applyTitle();
}

void UserListViewController::applyTitle()
{
    setNavTitle(m_userTitle.isEmpty() ? m_titleString : m_userTitle);
}

void UserListViewController::viewWillAppear(bool animated)
{
    HomeMainViewController::viewWillAppear(animated);
    // The home tab's logo, coin, more and search buttons are hidden here, and the title is set
    // again on each appearance.
    isNavLogoHidden(true);
    isNavLeftleftImageLogoHidden(true);
    isNavRightkavelCoinButtonHidden(true);
    isNavRightButtonMoreHidden(true);
    isNavRightButtonSearchHidden(true);
    applyTitle();
}

void UserListViewController::viewWillDisappear(bool animated)
{
    HomeMainViewController::viewWillDisappear(animated);
    // The title is hidden on the way out, and viewWillAppear sets it again.
    isNavTitleHidden(true);
}

void UserListViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    dismissViewController(true);
}

void UserListViewController::GoBack(kit::Button *sender)
{
    goBackNav(sender);
}
