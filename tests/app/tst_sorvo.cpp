/*
 * Tests Sorvo, the shared update checker. configured sets the app id, the country, the alert type
 * and a recording delegate, plus a handler that appends whether an update was offered. check
 * serves one lookup body from the test site and waits for that handler. The cases cover which
 * store versions are offered and how failed lookups stay silent. They also cover what each alert
 * type shows and does on each button, and how a skip is remembered across relaunches. init makes a
 * fresh start, a site, a delegate and a key window for each test; cleanup closes any alert before
 * deleting them in turn.
 */
#include "support/TestSite.h"
#include "support/TestSupport.h"

#include "app/Sorvo.h"
#include "kit/core/Bundle.h"
#include "kit/core/Settings.h"
#include "kit/services/ServiceLog.h"
#include "kit/store/UserDefaults.h"
#include "kit/overlays/AlertView.h"
#include "kit/screens/Window.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Logs each delegate callback as a short word in call order, so tests can compare the whole
// sequence at once.
class RecordingDelegate : public SorvoDelegate {
public:
    QStringList calls;
    void sorvoDidShowUpdateDialog() override { calls << u"show"_s; }
    void sorvoUserDidLaunchAppStore() override { calls << u"store"_s; }
    void sorvoUserDidSkipVersion() override { calls << u"skip"_s; }
    void sorvoUserDidCancel() override { calls << u"cancel"_s; }
};

// Builds a one-result lookup body. The version and notes are put in with arg, unescaped, so they
// must not contain quotes.
QByteArray lookup(const QString &version, const QString &notes = u"修复若干问题"_s)
{
    return u"{\"resultCount\": 1, \"results\": [{\"version\": \"%1\", \"releaseNotes\": \"%2\"}]}"_s.arg(version, notes)
        .toUtf8();
}

} // namespace

class SorvoTest : public QObject {
    Q_OBJECT
private:
    std::optional<test::FreshStart> m_fresh;
    test::TestSite *m_site = nullptr;
    kit::Window *m_window = nullptr;
    RecordingDelegate *m_delegate = nullptr;
    // One entry per handler call, true when an update was offered.
    QList<bool> m_told;

    // Sorvo is a shared instance that outlives each test, so every setting is applied again on
    // each call, including after a relaunch.
    Sorvo &configured(uint alertType)
    {
        Sorvo &sorvo = Sorvo::sharedInstance();
        sorvo.setAppID(u"886516391"_s);
        sorvo.setCountryCode(u"CN"_s);
        sorvo.setAlertType(alertType);
        sorvo.setDelegate(m_delegate);
        sorvo.setCheckVersionHandler([this](bool offered) { m_told << offered; });
        return sorvo;
    }

    // One lookup answered by body; true once the handler was told.
    bool check(const QByteArray &body)
    {
        m_site->respond(u"/lookup"_s, body, "text/javascript");
        // Only a call beyond the count taken before checkVersion counts, so the wait is for this
        // check's answer. The wait gives false after five seconds.
        const auto before = m_told.size();
        Sorvo::sharedInstance().checkVersion();
        return QTest::qWaitFor([&] { return m_told.size() > before; }, 5000);
    }

    // The next launch: a new run over the same data, the window key again.
    void relaunch()
    {
        m_fresh->restart();
        m_site->pointSettingsHere();
        m_window->makeKeyAndVisible();
    }

    static void closeAlert()
    {
        // Closes whatever alert is up, and does nothing when there is none, so no alert carries
        // into the next test.
        if (kit::AlertView *alert = kit::AlertView::current())
            alert->dismissWithClickedButtonIndex(0, false);
    }

private Q_SLOTS:
    void init()
    {
        m_fresh.emplace();
        m_site = new test::TestSite;
        m_site->pointSettingsHere();
        m_delegate = new RecordingDelegate;
        m_told.clear();
        m_window = new kit::Window;
        m_window->makeKeyAndVisible();
    }

    void cleanup()
    {
        closeAlert();
        // Polled because the alert may close only after the call returns; the objects it may use
        // are deleted after this.
        QTRY_VERIFY(!kit::AlertView::current());
        delete m_delegate;
        delete m_window;
        delete m_site;
        m_fresh.reset();
    }

    void newerStoreVersionIsOffered()
    {
        // The bundle's version, 1.0, is what every lookup version is compared against.
        QCOMPARE(kit::Bundle::mainBundle().infoValue(u"CFBundleShortVersionString"_s).toString(), u"1.0"_s);
        configured(2);
        QVERIFY(check(lookup(u"1.10"_s)));
        QCOMPARE(m_told, QList<bool>{true});
        // The lookup request carries the app id and country set by configured.
        const auto request = m_site->requests(u"/lookup"_s).first();
        QCOMPARE(request.queryValue(u"id"_s), u"886516391"_s);
        QCOMPARE(request.queryValue(u"country"_s), u"CN"_s);

        kit::AlertView *alert = kit::AlertView::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), u"发现新版本: v1.10"_s);
        QCOMPARE(alert->message(), u"更新说明:\n修复若干问题"_s);
        QCOMPARE(alert->numberOfButtons(), 3);
        QCOMPARE(alert->buttonTitleAtIndex(0), u"跳过此版本"_s);
        QCOMPARE(alert->buttonTitleAtIndex(1), u"立即更新"_s);
        QCOMPARE(alert->buttonTitleAtIndex(2), u"下次再说"_s);
        QCOMPARE(m_delegate->calls, QStringList{u"show"_s});
        // The three-button alert records the version it offers.
        QCOMPARE(kit::UserDefaults::standard().stringForKey(Sorvo::skippedVersionKey), u"1.10"_s);
        QVERIFY(Sorvo::sharedInstance().lastVersionCheckPerformedOnDate().isValid());
        QCOMPARE(Sorvo::sharedInstance().releaseNotes(), u"修复若干问题"_s);
    }

    void noUpdateIsOfferedFor_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Each body must end with the handler told false, no alert and no delegate call. The cases
        // are equal or older versions, missing or badly shaped results, and a body that is not
        // JSON. They also include versions that are not plain dotted digits, such as a thousand
        // nines and an empty part.
        QTest::newRow("same version") << lookup(u"1.0"_s);
        QTest::newRow("older version") << lookup(u"0.9.9"_s);
        QTest::newRow("no results") << QByteArray(R"({"resultCount": 0, "results": []})");
        QTest::newRow("results not a list") << QByteArray(R"({"results": {"version": "9.0"}})");
        QTest::newRow("not json") << QByteArray("<html>store</html>");
        QTest::newRow("version with words") << lookup(u"2.0 全新版本"_s);
        QTest::newRow("version with a script") << lookup(u"9<img src=x>"_s);
        QTest::newRow("a thousand digits") << lookup(QString(1000, u'9'));
        QTest::newRow("dots without digits") << lookup(u"2..0"_s);
    }

    void noUpdateIsOfferedFor()
    {
        QFETCH(QByteArray, body);
        configured(2);
        QVERIFY(check(body));
        QCOMPARE(m_told, QList<bool>{false});
        QVERIFY(!kit::AlertView::current());
        QVERIFY(m_delegate->calls.isEmpty());
    }

    void unansweredLookupTellsNobody_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("empty body") << 200;
        QTest::newRow("server error") << 503;
    }

    void unansweredLookupTellsNobody()
    {
        QFETCH(int, status);
        configured(2);
        // A 200 with an empty body and a 503 with a valid body both count as no answer.
        if (status == 200)
            m_site->respond(u"/lookup"_s, QByteArray(), "text/javascript");
        else
            m_site->failWith(u"/lookup"_s, status, lookup(u"9.0"_s), "text/javascript");
        Sorvo::sharedInstance().checkVersion();
        // isCheckingVersion is true right after the call and false once the lookup ends. The
        // handler is not called, and no check date is stored.
        QVERIFY(Sorvo::sharedInstance().isCheckingVersion());
        QTRY_VERIFY(!Sorvo::sharedInstance().isCheckingVersion());
        QCOMPARE(m_site->requestCount(u"/lookup"_s), 1);
        QVERIFY(m_told.isEmpty());
        QVERIFY(!Sorvo::sharedInstance().lastVersionCheckPerformedOnDate().isValid());
        QVERIFY(!kit::AlertView::current());
    }

    void firstResultWins()
    {
        configured(1);
        // With two results, only the first result's version and notes are used.
        QVERIFY(check(R"({"results": [{"version": "2.0", "releaseNotes": "a"}, {"version": "3.0", "releaseNotes": "b"}]})"));
        QCOMPARE(kit::AlertView::current()->title(), u"发现新版本: v2.0"_s);
        QCOMPARE(Sorvo::sharedInstance().releaseNotes(), u"a"_s);
    }

    void alertTypeZeroShowsTheBareNotes()
    {
        // Type 0 shows only the notes, with one button, and records no skipped version.
        configured(0);
        QVERIFY(check(lookup(u"2.0"_s, u"只有说明"_s)));
        QCOMPARE(kit::AlertView::current()->message(), u"只有说明"_s);
        QCOMPARE(kit::AlertView::current()->numberOfButtons(), 1);
        QVERIFY(!kit::UserDefaults::standard().hasKey(Sorvo::skippedVersionKey));
    }

    void unknownAlertTypeShowsNothing()
    {
        // Type 3 shows no alert, yet the handler still hears that an update was offered.
        configured(3);
        QVERIFY(check(lookup(u"2.0"_s)));
        QCOMPARE(m_told, QList<bool>{true});
        QVERIFY(!kit::AlertView::current());
    }

    void buttons_data()
    {
        QTest::addColumn<uint>("alertType");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("delegateCall");
        QTest::addColumn<bool>("skipStored");
        // Each row maps an alert type and button index to the expected delegate call. Only the
        // skip button under type 2 stores the skip flag, and only store calls open the browser,
        // once, at the store web host's /app/id page.
        QTest::newRow("0: update") << 0u << 0 << u"store"_s << false;
        QTest::newRow("1: next time") << 1u << 0 << u"cancel"_s << false;
        QTest::newRow("1: update") << 1u << 1 << u"store"_s << false;
        QTest::newRow("2: skip") << 2u << 0 << u"skip"_s << true;
        QTest::newRow("2: update") << 2u << 1 << u"store"_s << false;
        QTest::newRow("2: next time") << 2u << 2 << u"cancel"_s << false;
    }

    void buttons()
    {
        QFETCH(uint, alertType);
        QFETCH(int, button);
        QFETCH(QString, delegateCall);
        QFETCH(bool, skipStored);
        configured(alertType);
        QVERIFY(check(lookup(u"2.0"_s)));
        kit::AlertView::current()->clickButton(button);
        QCOMPARE(m_delegate->calls, (QStringList{u"show"_s, delegateCall}));
        QCOMPARE(kit::UserDefaults::standard().boolForKey(Sorvo::shouldSkipVersionKey), skipStored);
        // ServiceLog keeps the browser openings; the URL is the first call's url argument.
        const auto opened = kit::ServiceLog::shared().calls(u"browser"_s);
        QCOMPARE(opened.size(), delegateCall == u"store"_s ? 1 : 0);
        if (!opened.isEmpty())
            QCOMPARE(opened.first().args.value(u"url"_s).toUrl(),
                     QUrl(kit::Settings::instance().host(kit::Settings::HostRole::StoreWeb) + u"/app/id886516391"_s));
    }

    void skippedVersionIsOfferedOnlyWhenForced()
    {
        configured(2);
        QVERIFY(check(lookup(u"2.0"_s)));
        // Button 0 under type 2 skips 2.0. After a relaunch, the handler still hears true for 2.0
        // but no alert is shown, until setIsForceShowUpdateAlert(true) brings it back.
        kit::AlertView::current()->clickButton(0);
        QTRY_VERIFY(!kit::AlertView::current());

        relaunch();
        configured(2);
        QVERIFY(check(lookup(u"2.0"_s)));
        QCOMPARE(m_told.last(), true);
        QVERIFY(!kit::AlertView::current());

        Sorvo::sharedInstance().setIsForceShowUpdateAlert(true);
        QVERIFY(check(lookup(u"2.0"_s)));
        QVERIFY(kit::AlertView::current());
    }

    void afterAnySkipANewerVersionIsOfferedOnce()
    {
        // With a skip flag left over from before, 3.0 is offered once. After the next-time button,
        // it is not shown again at the next launch.
        kit::UserDefaults::standard().setBool(true, Sorvo::shouldSkipVersionKey);
        configured(2);
        QVERIFY(check(lookup(u"3.0"_s)));
        QVERIFY(kit::AlertView::current());
        kit::AlertView::current()->clickButton(2); // "Next time"
        QTRY_VERIFY(!kit::AlertView::current());

        relaunch();
        configured(2);
        QVERIFY(check(lookup(u"3.0"_s)));
        QVERIFY(!kit::AlertView::current());
    }

    void neverSkippedIsOfferedAtEveryLaunch()
    {
        // With no skip, the next-time button leaves the offer standing, so the alert appears at
        // both launches.
        for (int launch = 0; launch < 2; ++launch) {
            if (launch > 0)
                relaunch();
            configured(2);
            QVERIFY(check(lookup(u"2.0"_s)));
            QVERIFY(kit::AlertView::current());
            kit::AlertView::current()->clickButton(2);
            QTRY_VERIFY(!kit::AlertView::current());
        }
    }
};

KAVEL_TEST(SorvoTest)
#include "tst_sorvo.moc"
