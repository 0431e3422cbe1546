#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "shell/MMCustomViewController.h"

#include <QEvent>
#include <QFile>
#include <QTest>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The shared libraries the process has mapped whose file name holds one of the given names.
QStringList mapped(const QStringList &names)
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return {u"(no /proc/self/maps)"_s};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1));
        for (const QString &name : names)
            if (path.contains(name) && !found.contains(path))
                found << path;
    }
    return found;
}

// Calls back before each frame of the window is painted.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget *window, std::function<void()> beforeFrame) : m_beforeFrame(std::move(beforeFrame))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint)
            m_beforeFrame();
        return false;
    }

private:
    std::function<void()> m_beforeFrame;
};

} // namespace

class StartupLibrariesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The web engine and the media framework are loaded by the first web page and the first video,
    // and the media framework also on a worker once the home grid has painted its first cards; the
    // shell's first frame shows neither, so until then neither is mapped.
    void startToTheShellMapsNoWebEngineNorMediaFramework()
    {
        test::TempHome home;
        kit::Context context;
        test::TestSite site;
        site.pointSettingsHere();
        registerAppScenes();

        kit::Window window;
        AppDelegate delegate;
        delegate.setWindow(&window);
        delegate.didFinishLaunchingWithOptions({});
        // What is mapped as the shell's first frame is painted.
        std::optional<QStringList> atTheShell;
        FrameWatch watch(&window, [&] {
            if (!atTheShell && qobject_cast<MMCustomViewController *>(window.rootViewController()))
                atTheShell = mapped({u"libQt6WebEngine"_s, u"libQt6Multimedia"_s, u"kavel-webengine"_s, u"kavel-media"_s});
        });
        window.setRootViewController(kit::Storyboard::main().instantiateInitialViewController());
        window.makeKeyAndVisible();
        QTRY_VERIFY_WITH_TIMEOUT(atTheShell, 5000);
        QCOMPARE(*atTheShell, QStringList());

        // Then the cards: the media framework follows, the web engine does not.
        QTRY_COMPARE_WITH_TIMEOUT(mapped({u"kavel-media"_s}).size(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!mapped({u"libQt6Multimedia.so"_s}).isEmpty(), 10000);
        QCOMPARE(mapped({u"libQt6WebEngine"_s, u"kavel-webengine"_s}), QStringList());
    }
};

KAVEL_TEST(StartupLibrariesTest)
#include "tst_startup_libraries.moc"
