#pragma once

#include "kit/screens/Storyboard.h"

#include <QString>
#include <QUrl>

// The scenes of the storyboards, each declared once, with what its opener hands the screen. Every
// screen module sees this header, so that a screen opens another without including its header: a
// misspelt scene or argument does not compile. A screen with arguments takes them in
// setArguments, which its registration calls.

// A tab root: its list address (a prefix ending in "_page-"; the tab shell rewrites it on every
// selection), the table tabs' kind of rows, and the home tab's banner ad.
struct TabRootArguments {
    QString urlString;
    int cellType = 0;
    bool isNeedAd = false;
};

// The in-app web page: the address it loads and the title on its bar; isPresent when its wrapper is
// presented (back then dismisses it); isNeedSecondWebView to open every other address in a second page.
struct WebPageArguments {
    QString urlString;
    QString title;
    bool isPresent = false;
    bool isNeedSecondWebView = false;
};

// The play and live screens: the video's id.
struct VideoArguments {
    QString videoID;
};

// The system movie player: what it plays, and the video's id for its report button.
struct MoviePlayerArguments {
    QUrl contentURL;
    QString cid;
};

// A list of videos (an uploader's, a game's, a special's): its list address, a fixed title, and how
// the reply and the title are read (see UserListViewController).
struct UserListArguments {
    QString urlString;
    QString userTitle;
    int focusType = 0;
    bool isVideoUserList = false;
    bool isTypeButtonPush = false;
};

// The search results: the query they run.
struct SearchResultsArguments {
    QString searchForText;
};

// The offer-wall hub: presented (drawer, floating get-coins view) rather than pushed.
struct HubArguments {
    bool isPresent = false;
};

// The scene constants carry the identifiers, the screens' class names.
namespace scenes {

// The app and the shell.
inline constexpr kit::Scene<> WelcomeViewController{"WelcomeViewController"};
inline constexpr kit::Scene<> CustomTabViewController{"CustomTabViewController"};
inline constexpr kit::Scene<> LeftViewController{"LeftViewController"};
inline constexpr kit::Scene<> GetKavelCoinViewController{"GetKavelCoinViewController"};
// The copyright page.
inline constexpr kit::Scene<> LinkViewController{"LinkViewController"};

// The login gate.
inline constexpr kit::Scene<> LoginViewController{"LoginViewController"};
inline constexpr kit::Scene<> RegisterViewController{"RegisterViewController"};

inline constexpr kit::Scene<WebPageArguments> HomePageWebViewController{"HomePageWebViewController"};
inline constexpr kit::Scene<> KXWebViewController{"KXWebViewController"};

// The tab roots, by the tab entry's type: 1 home, 7 hero, any other a table.
inline constexpr kit::Scene<TabRootArguments> HomeMainViewController{"HomeMainViewController"};
inline constexpr kit::Scene<TabRootArguments> HeroListRequestController{"HeroListRequestController"};
inline constexpr kit::Scene<TabRootArguments> HomeTableViewController{"HomeTableViewController"};

// The lists the tab roots embed, and the screens they open.
inline constexpr kit::Scene<> VideoListViewController{"VideoListViewController"};
inline constexpr kit::Scene<> TableListViewController{"TableListViewController"};
inline constexpr kit::Scene<> HeroListViewController{"HeroListViewController"};
inline constexpr kit::Scene<UserListArguments> UserListViewController{"UserListViewController"};
inline constexpr kit::Scene<> HistoryViewController{"HistoryViewController"};
inline constexpr kit::Scene<> SearchViewController{"SearchViewController"};
inline constexpr kit::Scene<SearchResultsArguments> SearchDetallViewController{"SearchDetallViewController"};

// Playing.
inline constexpr kit::Scene<VideoArguments> MyVideoPlayController{"MyVideoPlayController"};
inline constexpr kit::Scene<MoviePlayerArguments> MyPlayViewController{"MyPlayViewController"};
// Only the phone's storyboard has it; every device asks that one.
inline constexpr kit::Scene<> SendFlowerAlertViewController{"SendFlowerAlertViewController"};
inline constexpr kit::Scene<VideoArguments> LiveVideoViewController{"LiveVideoViewController"};

// Points and the mall.
inline constexpr kit::Scene<HubArguments> JFQ_FourViewController{"JFQ_FourViewController"};
inline constexpr kit::Scene<> JFQ_newViewController{"JFQ_newViewController"};
inline constexpr kit::Scene<> ChuKong_ViewController{"ChuKong_ViewController"};
inline constexpr kit::Scene<> AppealViewController{"AppealViewController"};
inline constexpr kit::Scene<> ConvertCoinViewController{"ConvertCoinViewController"};
inline constexpr kit::Scene<> KXMallViewController{"KXMallViewController"};
inline constexpr kit::Scene<> KXMallDialogViewController{"KXMallDialogViewController"};
inline constexpr kit::Scene<> KXMallMessageController{"KXMallMessageController"};
inline constexpr kit::Scene<> ConnectViewController{"ConnectViewController"};

} // namespace scenes
