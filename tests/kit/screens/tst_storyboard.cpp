/*
 * Tests the storyboard registry. Scenes are registered under typed scene keys, either shared by
 * every storyboard (an empty storyboard name) or for one named storyboard. A storyboard fetched by
 * name then finds the factory for a key and builds a view controller from the opener's arguments.
 * Each slot runs inside a fresh kit::Context that init makes and cleanup drops. The fatal cases
 * end the process, so wrongScenesAreFatal reruns this same binary once per data row with an
 * environment variable naming the row, then checks that the child crashed with the expected
 * message.
 */
#include "support/TestSupport.h"

#include "kit/core/DeviceProfile.h"
#include "kit/core/Context.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/ViewController.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <optional>

#include <memory>

using namespace Qt::StringLiterals;

namespace storyboardtest {

// Arguments for the about scene. An instantiate call that passes no arguments is expected to give
// the default value, an empty address and isPresent false.
struct AboutArguments {
    QString address;
    bool isPresent = false;
};

// builtFor is set only by the factories in this file and shows which one ran. arguments is read
// back after a plain registerScene, so the default factory is expected to fill it from the
// opener's arguments.
class AboutScreen : public kit::ViewController {
    Q_OBJECT
public:
    QString builtFor;
    AboutArguments arguments;
    void setArguments(const AboutArguments &given) { arguments = given; }
};

// A second screen class. It serves as the initial scene and as the wrong class a factory returns
// in one fatal case.
class OtherScreen : public kit::ViewController {
    Q_OBJECT
};

// The template argument names the arguments the scene's factory takes. A Scene<> takes
// kit::NoArguments, as the factory for kWelcome further down shows.
constexpr kit::Scene<AboutArguments> kAbout{"LinkViewController"};
constexpr kit::Scene<> kWelcome{"WelcomeViewController"};
// The same name declared a second time with other arguments.
constexpr kit::Scene<> kAboutWithoutArguments{"LinkViewController"};

// Set only in a child run, where its value is the data tag of the one case that child must fail,
// e.g. "other class".
const char *const kFaultVariable = "KAVEL_STORYBOARD_FAULT";

} // namespace storyboardtest

using namespace storyboardtest;

class StoryboardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test registers its own scenes, in a context of its own.
    void init() { m_context.emplace(); }
    void cleanup() { m_context.reset(); }

    void registeredScreenIsMadeWithItsArguments()
    {
        // Registered with no storyboard name, so the phone and tablet storyboards used below both
        // serve it.
        kit::Storyboard::registerScene<AboutScreen>(kAbout);
        // The result is expected to have no parent, so this unique_ptr is its only owner and
        // deletes it when the slot ends.
        std::unique_ptr<kit::ViewController> screen(kit::Storyboard::named(u"Main_iPhone"_s)
                                                        .instantiateViewController(kAbout, {.address = u"/about"_s,
                                                                                            .isPresent = true}));
        auto *about = qobject_cast<AboutScreen *>(screen.get());
        QVERIFY(about);
        QCOMPARE(about->arguments.address, u"/about"_s);
        QVERIFY(about->arguments.isPresent);
        QVERIFY(!about->parent());

        // Without arguments the factory still runs, and the screen gets default AboutArguments.
        std::unique_ptr<kit::ViewController> bare(kit::Storyboard::named(u"Main_iPad"_s).instantiateViewController(kAbout));
        QCOMPARE(qobject_cast<AboutScreen *>(bare.get())->arguments.address, QString());
    }

    void aStoryboardsOwnRegistrationWinsOverTheShared()
    {
        // QString() makes this factory shared by all storyboards; it records the name of whichever
        // storyboard asked.
        kit::Storyboard::registerFactory(QString(), kAbout,
                                         kit::Storyboard::Factory<AboutArguments>(
                                             [](const kit::Storyboard &storyboard, const AboutArguments &) {
                                                 auto *screen = new AboutScreen;
                                                 screen->builtFor = storyboard.name();
                                                 return screen;
                                             }));
        // The same key registered for the tablet storyboard alone. There it takes precedence,
        // while the phone storyboard falls back to the shared factory, as the two comparisons
        // below check.
        kit::Storyboard::registerFactory(u"Main_iPad"_s, kAbout,
                                         kit::Storyboard::Factory<AboutArguments>(
                                             [](const kit::Storyboard &, const AboutArguments &arguments) {
                                                 auto *screen = new AboutScreen;
                                                 screen->builtFor = u"tablet scene for "_s + arguments.address;
                                                 return screen;
                                             }));
        // instantiateAs returns the expected subclass. The next line hands both results to
        // unique_ptrs, so they are freed even when a comparison fails.
        auto *phone = kit::Storyboard::named(u"Main_iPhone"_s).instantiateAs<AboutScreen>(kAbout);
        auto *tablet = kit::Storyboard::named(u"Main_iPad"_s).instantiateAs<AboutScreen>(kAbout, {.address = u"/x"_s});
        std::unique_ptr<kit::ViewController> ownPhone(phone), ownTablet(tablet);
        QCOMPARE(phone->builtFor, u"Main_iPhone"_s);
        QCOMPARE(tablet->builtFor, u"tablet scene for /x"_s);
    }

    void eachStoryboardListsTheScenesItServes()
    {
        // kAbout is shared and kWelcome is registered for the phone storyboard only, so the phone
        // lists both identifiers and the tablet lists only the shared one.
        kit::Storyboard::registerScene<AboutScreen>(kAbout);
        kit::Storyboard::registerScene<OtherScreen>(u"Main_iPhone"_s, kWelcome);
        QCOMPARE(kit::Storyboard::named(u"Main_iPhone"_s).sceneIdentifiers(),
                 QStringList({u"LinkViewController"_s, u"WelcomeViewController"_s}));
        QCOMPARE(kit::Storyboard::named(u"Main_iPad"_s).sceneIdentifiers(), QStringList({u"LinkViewController"_s}));
    }

    void mainFollowsTheDeviceIdiom()
    {
        kit::Context context; // the tablet is this test's alone
        // main() picks its storyboard from the current device profile: the phone one by default,
        // and the tablet one once the profile is switched below.
        QCOMPARE(kit::Storyboard::main().name(), u"Main_iPhone"_s);
        QVERIFY(kit::DeviceProfile::setCurrent(u"ipad"_s));
        QCOMPARE(kit::Storyboard::main().name(), u"Main_iPad"_s);
        QVERIFY(kit::Storyboard::main().isTablet());
    }

    void initialSceneComesFromTheRegistry()
    {
        // setInitialScene only names the key; the registration just above supplies the factory
        // that instantiateInitialViewController calls.
        kit::Storyboard::registerScene<OtherScreen>(kWelcome);
        kit::Storyboard::setInitialScene(kWelcome);
        std::unique_ptr<kit::ViewController> first(kit::Storyboard::main().instantiateInitialViewController());
        QVERIFY(qobject_cast<OtherScreen *>(first.get()));
    }

    // A wrong scene ends the run at once, naming the scene and the storyboard: it is never shown as
    // some other screen. Each case runs in a child run of this program.
    void wrongScenesAreFatal_data()
    {
        // Each row's message is text that the child run must print before it crashes.
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown") << u"no scene \"LinkViewController\" in the storyboard \"Main_iPhone\""_s;
        QTest::newRow("other arguments")
            << u"the scene \"LinkViewController\" in \"Main_iPad\" takes other arguments than its opener gives"_s;
        QTest::newRow("other class") << u"the scene \"LinkViewController\" in \"Main_iPhone\" made a storyboardtest::OtherScreen, not a storyboardtest::AboutScreen"_s;
        QTest::newRow("nothing made") << u"the scene \"WelcomeViewController\" in \"Main_iPhone\" made no screen"_s;
        QTest::newRow("no initial scene") << u"\"Main_iPhone\" has no initial scene"_s;
    }

    void wrongScenesAreFatal()
    {
        QFETCH(QString, message);
        // Empty in the parent run, which skips this branch and spawns one child per row.
        const QByteArray fault = qgetenv(kFaultVariable);
        if (!fault.isEmpty()) {
            // A child runs only the row named on its command line; a row whose tag differs never
            // triggers a fault.
            if (fault == QTest::currentDataTag())
                askForTheWrongScene(fault);
            // In a child, every row that is not its own fault case ends here.
            QSKIP("another case's child run");
        }

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child inherits the full environment plus the fault variable set to this row's tag.
        environment.insert(QString::fromLatin1(kFaultVariable), QString::fromLatin1(QTest::currentDataTag()));
        child.setProcessEnvironment(environment);
        // Starts this same test binary, limited to one row by the "function:tag" argument.
        child.start(QCoreApplication::applicationFilePath(),
                    {u"StoryboardTest"_s, u"wrongScenesAreFatal:"_s + QString::fromLatin1(QTest::currentDataTag())});
        // Gives the child up to 60 seconds to end.
        QVERIFY(child.waitForFinished(60000));
        // A fatal error aborts the child, which QProcess reports as a crash, not a normal exit.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // Both streams are joined because the message may go to either; on failure the whole
        // output is printed.
        const QString output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
        QVERIFY2(output.contains(message), qPrintable(output));
    }

private:
    // Each branch sets up one misuse in the child's own context. Every branch is expected to end
    // the process before the QFAIL at the end.
    static void askForTheWrongScene(const QByteArray &fault)
    {
        if (fault == "unknown") {
            // Nothing is registered in this child, so the phone storyboard has no scene with this
            // identifier.
            delete kit::Storyboard::named(u"Main_iPhone"_s).instantiateViewController(kAbout);
        } else if (fault == "other arguments") {
            kit::Storyboard::registerScene<AboutScreen>(kAbout);
            // Registered with AboutArguments but requested through a key with the same identifier
            // and no arguments.
            delete kit::Storyboard::named(u"Main_iPad"_s).instantiateViewController(kAboutWithoutArguments);
        } else if (fault == "other class") {
            // The factory returns an OtherScreen where instantiateAs expects an AboutScreen.
            kit::Storyboard::registerFactory(QString(), kAbout,
                                             kit::Storyboard::Factory<AboutArguments>(
                                                 [](const kit::Storyboard &, const AboutArguments &) {
                                                     return new OtherScreen;
                                                 }));
            delete kit::Storyboard::named(u"Main_iPhone"_s).instantiateAs<AboutScreen>(kAbout);
        } else if (fault == "nothing made") {
            kit::Storyboard::registerFactory(QString(), kWelcome,
                                             kit::Storyboard::Factory<kit::NoArguments>(
                                                 [](const kit::Storyboard &, const kit::NoArguments &) {
                                                     // The cast gives the lambda a ViewController pointer
                                                     // return type, so null is a well-typed result that
                                                     // the storyboard must reject.
                                                     return static_cast<kit::ViewController *>(nullptr);
                                                 }));
            delete kit::Storyboard::named(u"Main_iPhone"_s).instantiateViewController(kWelcome);
        } else if (fault == "no initial scene") {
            // This child never calls setInitialScene.
            delete kit::Storyboard::main().instantiateInitialViewController();
        }
        // Reached only if the storyboard served the bad request instead of ending the run.
        QFAIL("the wrong scene was served");
    }

private:
    // Held in an optional so that init and cleanup can build and destroy a context around each
    // slot.
    std::optional<kit::Context> m_context;
};

KAVEL_TEST(StoryboardTest)
#include "tst_storyboard.moc"
