#include "support/TestSupport.h"

#include "kit/screens/ViewController.h"
#include "kit/screens/Window.h"
#include "video/comments/FullScreenSubtitleStrip.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class SubtitleStripTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Made when the kit first asks, the strip starts with the subtitle shown then, hidden when none
    // is; after that it follows what is shown.
    void madeWithTheSubtitleShownThen_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("none yet") << QString() << true;
        QTest::newRow("a subtitle") << u"今天带来深渊远征第一章"_s << false;
        QTest::newRow("an empty subtitle") << u""_s << false;
    }

    void madeWithTheSubtitleShownThen()
    {
        QFETCH(QString, before);
        QFETCH(bool, hidden);
        QObject owner;
        FullScreenSubtitleStrip strip(&owner);
        if (!before.isNull())
            strip.show(before);
        QVERIFY(!strip.stripView());
        std::unique_ptr<QWidget> made(strip.view());
        QCOMPARE(strip.view(), made.get());
        QCOMPARE(made->isHidden(), hidden);
        QCOMPARE(strip.label()->text(), before);
        // Across the landscape screen, at its bottom.
        QCOMPARE(strip.stripView()->frame(), QRectF(0, 320 - 38, 568, 38));

        strip.show(u"冰龙来了"_s);
        QVERIFY(!made->isHidden());
        QCOMPARE(strip.label()->text(), u"冰龙来了"_s);
        // The end of the video hides it and keeps the text.
        strip.hide();
        QVERIFY(made->isHidden());
        QCOMPARE(strip.text(), u"冰龙来了"_s);
        strip.clear();
        QVERIFY(made->isHidden());
        QVERIFY(strip.text().isNull());
        QCOMPARE(strip.label()->text(), QString());
    }

    // Over 0.3 s the strip stands on the bottom while the controls hide and above the control bar
    // while they show; in full screen the status bar goes and comes with the controls.
    void followsTheControls_data()
    {
        QTest::addColumn<bool>("controlsShown");
        QTest::addColumn<double>("top");
        QTest::addColumn<bool>("statusBarHidden");
        QTest::newRow("controls hide") << false << 282.0 << true;
        QTest::newRow("controls show") << true << 242.0 << false;
    }

    void followsTheControls()
    {
        QFETCH(bool, controlsShown);
        QFETCH(double, top);
        QFETCH(bool, statusBarHidden);
        test::VirtualTime time;
        kit::Window window(QSize(320, 568));
        window.setRootViewController(new kit::ViewController);
        window.makeKeyAndVisible();
        window.setStatusBarHidden(!statusBarHidden);
        FullScreenSubtitleStrip strip(&window);
        std::unique_ptr<QWidget> made(strip.view());
        strip.stripView()->setFrame(QRectF(0, 100, 568, 38));

        strip.followControls(controlsShown, nullptr, true);
        time.advance(FullScreenSubtitleStrip::kAnimationDuration);
        QCOMPARE(strip.stripView()->frame(), QRectF(0, top, 568, 38));
        QCOMPARE(window.statusBarFrame().isEmpty(), statusBarHidden);

        // Out of full screen the status bar is left alone.
        strip.followControls(!controlsShown, nullptr, false);
        time.advance(FullScreenSubtitleStrip::kAnimationDuration);
        QCOMPARE(window.statusBarFrame().isEmpty(), statusBarHidden);
    }
};

KAVEL_TEST(SubtitleStripTest)
#include "tst_subtitle_strip.moc"
