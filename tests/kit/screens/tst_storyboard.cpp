#include "support/TestSupport.h"

#include "kit/core/DeviceProfile.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/ViewController.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
class AboutScreen : public kit::ViewController {
public:
    QString builtFor;
};
} // namespace

class StoryboardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        kit::Storyboard::resetScenes();
        kit::DeviceProfile::resetCurrent();
    }

    void unknownSceneGivesAPlaceholderCarryingItsName()
    {
        std::unique_ptr<kit::ViewController> screen(
            kit::Storyboard::named(u"Main_iPhone"_s).instantiateViewControllerWithIdentifier(u"SearchViewController"_s));
        QVERIFY(screen);
        QCOMPARE(screen->title(), u"SearchViewController"_s);
        const auto labels = screen->view()->findChildren<QLabel *>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->text(), u"SearchViewController"_s);
        QCOMPARE(labels.first()->geometry(), screen->view()->rect());
    }

    void registeredFactoryBuildsTheScene()
    {
        kit::Storyboard::registerScene(u"LinkViewController"_s, [](const kit::Storyboard &storyboard) {
            auto *screen = new AboutScreen;
            screen->builtFor = storyboard.name();
            return screen;
        });
        kit::Storyboard::registerScene(u"Main_iPad"_s, u"LinkViewController"_s, [](const kit::Storyboard &) {
            auto *screen = new AboutScreen;
            screen->builtFor = u"tablet scene"_s;
            return screen;
        });
        std::unique_ptr<kit::ViewController> phone(
            kit::Storyboard::named(u"Main_iPhone"_s).instantiateViewControllerWithIdentifier(u"LinkViewController"_s));
        std::unique_ptr<kit::ViewController> tablet(
            kit::Storyboard::named(u"Main_iPad"_s).instantiateViewControllerWithIdentifier(u"LinkViewController"_s));
        QCOMPARE(static_cast<AboutScreen *>(phone.get())->builtFor, u"Main_iPhone"_s);
        QCOMPARE(static_cast<AboutScreen *>(tablet.get())->builtFor, u"tablet scene"_s);
        QVERIFY(!phone->parent());
    }

    void mainFollowsTheDeviceIdiom()
    {
        QCOMPARE(kit::Storyboard::main().name(), u"Main_iPhone"_s);
        QVERIFY(kit::DeviceProfile::setCurrent(u"ipad"_s));
        QCOMPARE(kit::Storyboard::main().name(), u"Main_iPad"_s);
        QVERIFY(kit::Storyboard::main().isTablet());
    }

    void initialSceneComesFromTheRegistry()
    {
        kit::Storyboard::registerScene<AboutScreen>(u"WelcomeViewController"_s);
        kit::Storyboard::setInitialScene(u"WelcomeViewController"_s);
        std::unique_ptr<kit::ViewController> first(kit::Storyboard::main().instantiateInitialViewController());
        QVERIFY(dynamic_cast<AboutScreen *>(first.get()));
    }
};

KAVEL_TEST(StoryboardTest)
#include "tst_storyboard.moc"
