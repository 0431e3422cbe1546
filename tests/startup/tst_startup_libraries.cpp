#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/Window.h"
#include "shell/MMCustomViewController.h"

#include <QFile>
#include <QTest>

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

} // namespace

class StartupLibrariesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The web engine and the media framework are loaded by the first web page and the first video;
    // a start that reaches the shell shows neither, so it maps neither.
    void startToTheShellMapsNoWebEngineNorMediaFramework()
    {
        test::TempHome home;
        test::TestSite site;
        site.pointSettingsHere();
        registerAppScenes();

        kit::Window window;
        AppDelegate delegate;
        delegate.setWindow(&window);
        delegate.didFinishLaunchingWithOptions({});
        window.setRootViewController(kit::Storyboard::main().instantiateInitialViewController());
        window.makeKeyAndVisible();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MMCustomViewController *>(window.rootViewController()), 5000);
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(mapped({u"libQt6WebEngine"_s, u"libQt6Multimedia"_s, u"kavel-webengine"_s, u"kavel-media"_s}),
                 QStringList());
    }
};

KAVEL_TEST(StartupLibrariesTest)
#include "tst_startup_libraries.moc"
