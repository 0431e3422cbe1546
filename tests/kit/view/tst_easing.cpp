/*
 * Checks kit::ease for each AnimationCurve against reference values at a quarter and at half of
 * the time, and at the ends. Then runs a kit::Tween and a kit::Animation on the same curve under
 * VirtualTime and checks that they move in step.
 */
#include "support/TestSupport.h"

#include "kit/view/Animation.h"
#include "kit/view/Tween.h"
#include "kit/view/View.h"

#include <QTest>

using kit::AnimationCurve;

class EasingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void curves_data()
    {
        QTest::addColumn<AnimationCurve>("curve");
        QTest::addColumn<double>("quarter");
        QTest::addColumn<double>("half");
        // The platform's cubic Bézier curves, to three places.
        QTest::newRow("linear") << AnimationCurve::Linear << 0.25 << 0.5;
        // EaseIn lags linear, giving 0.0935 at a quarter and 0.315 at half.
        QTest::newRow("ease in starts slow") << AnimationCurve::EaseIn << 0.0935 << 0.315;
        QTest::newRow("ease out starts fast") << AnimationCurve::EaseOut << 0.378 << 0.685;
        // EaseInOut passes through exactly 0.5 at half time.
        QTest::newRow("ease in-out is symmetric") << AnimationCurve::EaseInOut << 0.129 << 0.5;
    }

    void curves()
    {
        QFETCH(AnimationCurve, curve);
        QFETCH(double, quarter);
        QFETCH(double, half);
        QVERIFY2(qAbs(kit::ease(curve, 0.25) - quarter) < 0.001, qPrintable(QString::number(kit::ease(curve, 0.25))));
        QVERIFY2(qAbs(kit::ease(curve, 0.5) - half) < 0.001, qPrintable(QString::number(kit::ease(curve, 0.5))));
        QCOMPARE(kit::ease(curve, 0), 0.0);
        QCOMPARE(kit::ease(curve, 1), 1.0);
        // Progress past 1 clamps to 1.
        QCOMPARE(kit::ease(curve, 1.5), 1.0);
    }

    void tweenAndViewAnimationMoveAlike_data()
    {
        QTest::addColumn<AnimationCurve>("curve");
        QTest::newRow("ease in") << AnimationCurve::EaseIn;
        QTest::newRow("ease out") << AnimationCurve::EaseOut;
        QTest::newRow("ease in-out") << AnimationCurve::EaseInOut;
    }

    void tweenAndViewAnimationMoveAlike()
    {
        QFETCH(AnimationCurve, curve);
        test::VirtualTime time;
        QObject owner;
        kit::View view(QRectF(0, 0, 10, 10));
        double tweened = 0;
        // The tween's progress is scaled by 1000 so it can be compared with the x of a view moving
        // from 0 to 1000.
        kit::Tween::run(&owner, 1.0, curve, [&](double p) { tweened = p * 1000; });
        kit::Animation::animate(&owner, 1.0, 0, curve, [&] { view.setFrame(QRectF(1000, 0, 10, 10)); });
        for (int step = 0; step < 3; ++step) {
            time.advance(0.25);
            // One pixel of slack, since geometry x is an integer.
            QVERIFY2(qAbs(view.geometry().x() - tweened) <= 1,
                     qPrintable(QStringLiteral("%1 against %2").arg(view.geometry().x()).arg(tweened)));
        }
        // The fourth quarter brings the total to 1.0 s, where both must be exact.
        time.advance(0.25);
        QCOMPARE(tweened, 1000.0);
        QCOMPARE(view.geometry().x(), 1000);
    }
};

KAVEL_TEST(EasingTest)
#include "tst_easing.moc"
