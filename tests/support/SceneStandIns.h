#pragma once

#include "kit/screens/Storyboard.h"
#include "kit/screens/ViewController.h"
#include "shell/Scenes.h"
#include "shell/TabRootViewController.h"

#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <type_traits>

// The app's scenes as tests see them (header-only: only tests that link the shell include it).
namespace test {

// Every scene the app declares, for the check that each is registered and for the stand-ins below.
template <class Visit>
void forEachScene(Visit &&visit)
{
    visit(scenes::WelcomeViewController);
    visit(scenes::CustomTabViewController);
    visit(scenes::LeftViewController);
    visit(scenes::GetKavelCoinViewController);
    visit(scenes::LinkViewController);
    visit(scenes::LoginViewController);
    visit(scenes::RegisterViewController);
    visit(scenes::HomePageWebViewController);
    visit(scenes::KXWebViewController);
    visit(scenes::HomeMainViewController);
    visit(scenes::HeroListRequestController);
    visit(scenes::HomeTableViewController);
    visit(scenes::VideoListViewController);
    visit(scenes::TableListViewController);
    visit(scenes::HeroListViewController);
    visit(scenes::UserListViewController);
    visit(scenes::HistoryViewController);
    visit(scenes::SearchViewController);
    visit(scenes::SearchDetallViewController);
    visit(scenes::MyVideoPlayController);
    visit(scenes::MyPlayViewController);
    visit(scenes::SendFlowerAlertViewController);
    visit(scenes::LiveVideoViewController);
    visit(scenes::JFQ_FourViewController);
    visit(scenes::JFQ_newViewController);
    visit(scenes::ChuKong_ViewController);
    visit(scenes::AppealViewController);
    visit(scenes::ConvertCoinViewController);
    visit(scenes::KXMallViewController);
    visit(scenes::KXMallDialogViewController);
    visit(scenes::KXMallMessageController);
    visit(scenes::ConnectViewController);
}

// Stands in for a screen the test does not build: titled and named after its scene, it keeps the
// arguments it was opened with.
template <class Arguments>
class StandIn : public kit::ViewController {
public:
    explicit StandIn(const char *scene, const Arguments &given) : arguments(given)
    {
        setObjectName(QString::fromLatin1(scene));
        setTitle(objectName());
    }
    Arguments arguments;
};

// A tab root's stand-in: the tab roots' bar and drawer handling, and the selection rule of its scene.
class TabRootStandIn : public TabRootViewController {
public:
    TabRootStandIn(const char *scene, const TabRootArguments &arguments)
    {
        setObjectName(QString::fromLatin1(scene));
        setArguments(arguments);
        if (objectName() == QLatin1String(scenes::HomeMainViewController.identifier))
            m_rewrite = SelectionRewrite::Home;
        else if (objectName() == QLatin1String(scenes::HomeTableViewController.identifier))
            m_rewrite = SelectionRewrite::Table;
    }
    SelectionRewrite selectionRewrite() const override { return m_rewrite; }

protected:
    void viewDidLoad() override
    {
        TabRootViewController::viewDidLoad();
        setUpTabRootBar();
    }

private:
    SelectionRewrite m_rewrite = SelectionRewrite::None;
};

template <class Arguments>
void standIn(const kit::Scene<Arguments> &scene)
{
    kit::Storyboard::registerFactory(QString(), scene,
                                     kit::Storyboard::Factory<Arguments>(
                                         [id = scene.identifier](const kit::Storyboard &, const Arguments &arguments)
                                             -> kit::ViewController * {
                                             if constexpr (std::is_same_v<Arguments, TabRootArguments>)
                                                 return new TabRootStandIn(id, arguments);
                                             else
                                                 return new StandIn<Arguments>(id, arguments);
                                         }));
}

// A stand-in for every scene nobody registered yet; screens registered later replace theirs.
inline void standInForEveryScene()
{
    const QStringList registered =
        kit::Storyboard::named(QString::fromLatin1(kit::Storyboard::kPhone)).sceneIdentifiers()
        + kit::Storyboard::named(QString::fromLatin1(kit::Storyboard::kTablet)).sceneIdentifiers();
    forEachScene([&registered](const auto &scene) {
        if (!registered.contains(QLatin1String(scene.identifier)))
            standIn(scene);
    });
}

// The scene a screen was made from: a stand-in's scene, else the screen's class.
inline QString sceneOf(const QObject *screen)
{
    if (!screen)
        return {};
    return screen->objectName().isEmpty() ? QString::fromLatin1(screen->metaObject()->className())
                                          : screen->objectName();
}

// Whether the screen was made from the scene: its class (or a subclass), or a stand-in for it.
template <class Arguments>
bool isScene(const QObject *screen, const kit::Scene<Arguments> &scene)
{
    return screen && (screen->inherits(scene.identifier) || screen->objectName() == QLatin1String(scene.identifier));
}

// What the scene's stand-in was opened with; null for any other screen.
template <class Arguments>
const Arguments *argumentsOf(const QObject *screen, const kit::Scene<Arguments> &scene)
{
    auto *standIn = dynamic_cast<const StandIn<Arguments> *>(screen);
    return standIn && isScene(screen, scene) ? &standIn->arguments : nullptr;
}

// A stand-in's arguments by field name, for tables of what a tap opened; empty for a screen that is
// no stand-in, or one of a scene without arguments.
inline QVariantMap argumentsMap(const QObject *screen)
{
    using namespace Qt::StringLiterals;
    if (auto *tab = dynamic_cast<const TabRootViewController *>(screen))
        return {{u"urlString"_s, tab->urlString()}, {u"cellType"_s, tab->cellType()}, {u"isNeedAd"_s, tab->isNeedAd()}};
    if (auto *a = dynamic_cast<const StandIn<WebPageArguments> *>(screen))
        return {{u"urlString"_s, a->arguments.urlString},
                {u"title"_s, a->arguments.title},
                {u"isPresent"_s, a->arguments.isPresent},
                {u"isNeedSecondWebView"_s, a->arguments.isNeedSecondWebView}};
    if (auto *a = dynamic_cast<const StandIn<VideoArguments> *>(screen))
        return {{u"videoID"_s, a->arguments.videoID}};
    if (auto *a = dynamic_cast<const StandIn<MoviePlayerArguments> *>(screen))
        return {{u"contentURL"_s, a->arguments.contentURL}, {u"cid"_s, a->arguments.cid}};
    if (auto *a = dynamic_cast<const StandIn<UserListArguments> *>(screen))
        return {{u"urlString"_s, a->arguments.urlString},
                {u"userTitle"_s, a->arguments.userTitle},
                {u"focusType"_s, a->arguments.focusType},
                {u"isVideoUserList"_s, a->arguments.isVideoUserList},
                {u"isTypeButtonPush"_s, a->arguments.isTypeButtonPush}};
    if (auto *a = dynamic_cast<const StandIn<SearchResultsArguments> *>(screen))
        return {{u"searchForText"_s, a->arguments.searchForText}};
    if (auto *a = dynamic_cast<const StandIn<HubArguments> *>(screen))
        return {{u"isPresent"_s, a->arguments.isPresent}};
    return {};
}

} // namespace test
