/*
 * Checks the app's storyboards against kScenes. Both storyboards must serve exactly the listed
 * scenes, except that the flower picker is on the phone storyboard only. The scenes the code
 * declares must equal the phone's set. Every scene on either storyboard must make a parentless
 * screen of the listed class, with its view loaded. Each test runs inside its own FreshStart,
 * emplaced in init before the scenes are registered and dropped in cleanup.
 */
#include "support/SceneStandIns.h"
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "app/AppScenes.h"
#include "kit/core/DeviceProfile.h"
#include "kit/media/ScriptedMedia.h"
#include "kit/overlays/Banner.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/ViewController.h"

#include <QTest>

#include <memory>
#include <utility>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Each scene and the class of the screen it makes.
const QList<std::pair<QString, QString>> kScenes{
    {u"AppealViewController"_s, u"AppealViewController"_s},
    {u"ChuKong_ViewController"_s, u"ChuKong_ViewController"_s},
    {u"ConnectViewController"_s, u"ConnectViewController"_s},
    {u"ConvertCoinViewController"_s, u"ConvertCoinViewController"_s},
    {u"CustomTabViewController"_s, u"CustomTabViewController"_s},
    {u"GetKavelCoinViewController"_s, u"GetKavelCoinViewController"_s},
    {u"HeroListRequestController"_s, u"HeroListRequestController"_s},
    {u"HeroListViewController"_s, u"HeroListViewController"_s},
    {u"HistoryViewController"_s, u"HistoryViewController"_s},
    {u"HomeMainViewController"_s, u"HomeMainViewController"_s},
    {u"HomePageWebViewController"_s, u"HomePageWebViewController"_s},
    {u"HomeTableViewController"_s, u"HomeTableViewController"_s},
    {u"JFQ_FourViewController"_s, u"JFQ_FourViewController"_s},
    {u"JFQ_newViewController"_s, u"JFQ_newViewController"_s},
    {u"KXMallDialogViewController"_s, u"KXMallDialogViewController"_s},
    {u"KXMallMessageController"_s, u"KXMallMessageController"_s},
    {u"KXMallViewController"_s, u"KXMallViewController"_s},
    {u"KXWebViewController"_s, u"KXWebViewController"_s},
    {u"LeftViewController"_s, u"LeftViewController"_s},
    {u"LinkViewController"_s, u"ADLinkViewController"_s},
    {u"LiveVideoViewController"_s, u"LiveVideoViewController"_s},
    {u"LoginViewController"_s, u"LoginViewController"_s},
    {u"MyPlayViewController"_s, u"MyPlayViewController"_s},
    {u"MyVideoPlayController"_s, u"MyVideoPlayController"_s},
    {u"RegisterViewController"_s, u"RegisterViewController"_s},
    {u"SearchDetallViewController"_s, u"SearchDetallViewController"_s},
    {u"SearchViewController"_s, u"SearchViewController"_s},
    {u"SendFlowerAlertViewController"_s, u"SendFlowerAlertViewController"_s},
    {u"TableListViewController"_s, u"TableListViewController"_s},
    {u"UserListViewController"_s, u"UserListViewController"_s},
    {u"VideoListViewController"_s, u"VideoListViewController"_s},
    {u"WelcomeViewController"_s, u"WelcomeViewController"_s},
};

// The flower picker is the phone's on every device: only that storyboard has it.
const QString kPhoneOnly = u"SendFlowerAlertViewController"_s;

// Keeps the order of kScenes, which is sorted by identifier; the comparisons with
// sceneIdentifiers() and with a sorted list depend on that order. Any storyboard other than
// Main_iPhone loses only kPhoneOnly.
QStringList scenesOf(const QString &storyboard)
{
    QStringList names;
    for (const auto &[scene, className] : kScenes)
        if (storyboard == u"Main_iPhone"_s || scene != kPhoneOnly)
            names << scene;
    return names;
}

// The scene's screen, opened as the app's openers do when they hand it nothing.
kit::ViewController *make(const kit::Storyboard &storyboard, const QString &identifier)
{
    kit::ViewController *made = nullptr;
    // forEachScene visits each declared scene; the one whose identifier matches is instantiated.
    // If no identifier matches, null is returned. The tests take ownership of the result.
    test::forEachScene([&](const auto &scene) {
        if (identifier == QLatin1String(scene.identifier))
            made = storyboard.instantiateViewController(scene);
    });
    return made;
}

} // namespace

class ScenesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Emplaced before the scenes are registered, so the registration lands in the fresh state;
        // cleanup resets it.
        m_fresh.emplace();
        registerAppScenes();
    }

    void cleanup()
    {
        m_fresh.reset();
    }

    void eachStoryboardServesEveryScene_data()
    {
        QTest::addColumn<QString>("storyboard");
        QTest::newRow("phone") << u"Main_iPhone"_s;
        QTest::newRow("tablet") << u"Main_iPad"_s;
    }

    void eachStoryboardServesEveryScene()
    {
        QFETCH(QString, storyboard);
        // The storyboard's own identifier list must equal scenesOf, element by element and in the
        // same order.
        QCOMPARE(kit::Storyboard::named(storyboard).sceneIdentifiers(), scenesOf(storyboard));
    }

    // Every scene the code can ask for is one the phone's storyboard serves.
    void everyDeclaredSceneIsRegistered()
    {
        QStringList declared;
        // Identifiers are Latin-1 C strings. They are sorted before the comparison, so the order
        // forEachScene visits them in does not matter.
        test::forEachScene([&](const auto &scene) { declared << QString::fromLatin1(scene.identifier); });
        declared.sort();
        QCOMPARE(declared, scenesOf(u"Main_iPhone"_s));
    }

    void theWelcomeScreenComesFirst()
    {
        std::unique_ptr<kit::ViewController> first(kit::Storyboard::main().instantiateInitialViewController());
        // className() returns a C string; QCOMPARE compares C strings by their text, not by
        // pointer.
        QCOMPARE(first->metaObject()->className(), "WelcomeViewController");
    }

    void everySceneMakesItsScreenAndLoadsItsView_data()
    {
        QTest::addColumn<QString>("storyboard");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("className");
        // Rows are made only for the scenes that each storyboard serves, so the tablet storyboard
        // gets no flower-picker row. Each row is named after its storyboard and scene.
        for (const QString &storyboard : {u"Main_iPhone"_s, u"Main_iPad"_s}) {
            for (const auto &[scene, className] : kScenes) {
                if (scenesOf(storyboard).contains(scene))
                    QTest::newRow(qPrintable(storyboard + u' ' + scene)) << storyboard << scene << className;
            }
        }
    }

    void everySceneMakesItsScreenAndLoadsItsView()
    {
        QFETCH(QString, storyboard);
        QFETCH(QString, scene);
        QFETCH(QString, className);
        test::VirtualTime time;
        test::TestSite site;
        site.pointSettingsHere();
        kit::media::ScriptedMediaBackend media;
        // For tablet rows, the device profile is switched before the screen is made.
        if (storyboard == u"Main_iPad"_s)
            kit::DeviceProfile::setCurrent(kit::DeviceProfile::tablet());

        std::unique_ptr<kit::ViewController> screen(make(kit::Storyboard::named(storyboard), scene));
        QVERIFY(screen);
        QCOMPARE(QString::fromLatin1(screen->metaObject()->className()), className);
        // The screen must come out with no parent, and asking for its view must load it.
        QVERIFY(!screen->parent());
        QVERIFY(screen->view());
        QVERIFY(screen->isViewLoaded());
        // Time is advanced once while the screen is alive and once after it is destroyed, so its
        // due timers run in both states.
        time.advance(1);
        screen.reset();
        time.advance(1);
    }

private:
    // Held in an optional so that each test can emplace a new one and reset it in cleanup.
    std::optional<test::FreshStart> m_fresh;
};

KAVEL_TEST(ScenesTest)
#include "tst_scenes.moc"
