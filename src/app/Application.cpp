#include "app/Application.h"

#include "app/AppScenes.h"
#include "kit/controls/ImageView.h"
#include "kit/http/WebImageLoader.h"
#include "kit/lists/CollectionView.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/ViewController.h"
#include "kit/services/SystemBrowser.h"
#include "kit/store/LocalNotifications.h"
#include "kit/store/UserDefaults.h"
#include "kit/text/AttributedLabel.h"
#include "shell/MMCustomViewController.h"
#include "video/browse/VideoCollectionCell.h"
#include "video/browse/VideoListViewController.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

#include <cstdlib>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Is the frame about to be painted the one a start-up benchmark stops at?
using FrameCheck = std::function<bool(kit::Window *)>;

bool showsShell(kit::Window *window)
{
    return qobject_cast<MMCustomViewController *>(window->rootViewController());
}

// The shell with cards on screen, each showing its own cover: what a user who opens the app
// waits for. A card counts when its frame meets what its grid shows of its content.
bool showsCardsWithCovers(kit::Window *window)
{
    if (!showsShell(window))
        return false;
    int cards = 0;
    for (auto *grid : window->findChildren<kit::CollectionView *>()) {
        auto *cardGrid = dynamic_cast<VideoListViewController *>(grid->dataSource());
        if (!cardGrid || !grid->isVisibleTo(window))
            continue;
        const qint64 placeholder = cardGrid->coverPlaceholder().cacheKey();
        const QRect shown = QRect(grid->mapTo(window, QPoint(0, 0)), grid->size()) & window->rect();
        for (kit::CollectionViewCell *cell : grid->visibleCells()) {
            auto *card = qobject_cast<VideoCollectionCell *>(cell);
            kit::ImageView *cover = card ? card->imageView() : nullptr;
            if (!cover || !QRect(cover->mapTo(window, QPoint(0, 0)), cover->size()).intersects(shown))
                continue;
            if (cover->isLoadingImage() || cover->image().isNull() || cover->image().cacheKey() == placeholder)
                return false;
            ++cards;
        }
    }
    return cards > 0;
}

// For whole-process start-up benchmarks only (KAVEL_BENCH_QUIT_AT_SHELL=1 or
// KAVEL_BENCH_QUIT_AT_CARDS=1): the process ends right after the window has painted the first
// frame the check accepts, once what the app stores is written, so that timing the process from
// outside times the start.
class StopAtFrame : public QObject {
public:
    StopAtFrame(kit::Window *window, FrameCheck check) : QObject(window), m_window(window), m_check(std::move(check))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle())
            m_window->windowHandle()->installEventFilter(this);
        const bool frame = event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose;
        if (!frame || !m_check(m_window))
            return false;
        m_window->removeEventFilter(this);
        if (m_window->windowHandle())
            m_window->windowHandle()->removeEventFilter(this);
        watched->event(event); // paints the frame and hands it to the screen
        kit::UserDefaults::standard().synchronize();
        kit::LocalNotifications::shared().synchronize();
        std::_Exit(0);
    }

private:
    kit::Window *m_window;
    FrameCheck m_check;
};

} // namespace

LaunchedApp::LaunchedApp(const QVariantMap &launchOptions) : m_lifecycle(&m_window)
{
    // The home grid's covers are the first pictures a launch decodes.
    kit::WebImageLoader::readyDecoders();
    registerAppScenes();
    kit::AttributedLabel::setLinkOpener([](const QUrl &url) { kit::SystemBrowser::openURL(url); });

    m_window.setWindowTitle(u"Kavel"_s);
    m_delegate.setWindow(&m_window);

    // The lifecycle posts the foreground and background notifications to every observer itself.
    QObject::connect(&m_lifecycle, &kit::AppLifecycle::willResignActive, &m_delegate,
                     &AppDelegate::applicationWillResignActive);
    QObject::connect(&m_lifecycle, &kit::AppLifecycle::didEnterBackground, &m_delegate,
                     &AppDelegate::applicationDidEnterBackground);
    QObject::connect(&m_lifecycle, &kit::AppLifecycle::willEnterForeground, &m_delegate,
                     &AppDelegate::applicationWillEnterForeground);
    QObject::connect(&m_lifecycle, &kit::AppLifecycle::didBecomeActive, &m_delegate,
                     &AppDelegate::applicationDidBecomeActive);

    if (qEnvironmentVariableIntValue("KAVEL_BENCH_QUIT_AT_SHELL") == 1)
        new StopAtFrame(&m_window, showsShell);
    else if (qEnvironmentVariableIntValue("KAVEL_BENCH_QUIT_AT_CARDS") == 1)
        new StopAtFrame(&m_window, showsCardsWithCovers);

    m_delegate.didFinishLaunchingWithOptions(launchOptions);
    m_window.setRootViewController(kit::Storyboard::main().instantiateInitialViewController());
    m_window.makeKeyAndVisible();
}

int runApplication(QApplication &app, const QVariantMap &launchOptions)
{
    LaunchedApp launched(launchOptions);
    AppDelegate &delegate = launched.delegate();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate] { delegate.applicationWillTerminate(); });
    return app.exec();
}
