/*
 * Builds the address of a user's card page on the mobile host and pushes it as an in-app web page
 * on a screen's navigation. open relies on url coming back empty to turn away ids that are not
 * digits.
 */
#include "video/comments/UserCard.h"

#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/screens/NavigationController.h"
#include "kit/screens/Storyboard.h"
#include "shell/Scenes.h"
#include "video/api/VideoPlayerViewRequestModel.h"

using namespace Qt::StringLiterals;

namespace UserCard {

QString url(const QVariant &bid)
{
    if (!VideoPlayerViewRequestModel::isDigitsId(bid))
        return {};
    // For a bid of 12345 this gives the mobile host followed by
    // /mobile/home_action-card_bid-12345.html?from=ios.
    return kit::Settings::instance().host(kit::Settings::HostRole::Mobile)
        + u"/mobile/home_action-card_bid-%1.html?from=ios"_s.arg(kit::describe(bid));
}

void open(kit::ViewController *screen, const QVariant &bid, const QString &title)
{
    const QString urlString = url(bid);
    kit::NavigationController *navigation = screen ? screen->navigationController() : nullptr;
    if (urlString.isEmpty() || !navigation)
        return;
    kit::ViewController *page = kit::Storyboard::main().instantiateViewController(
        scenes::HomePageWebViewController, {.urlString = urlString, .title = title});
    navigation->pushViewController(page, true);
}

} // namespace UserCard
