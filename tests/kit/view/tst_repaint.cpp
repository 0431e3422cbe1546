#include "support/TestSupport.h"

#include "kit/view/View.h"

#include <QPaintEvent>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A phone-sized window that notes what it is asked to repaint.
class RecordingWindow : public QWidget {
public:
    RecordingWindow() { resize(320, 568); }
    QRegion repainted;

protected:
    void paintEvent(QPaintEvent *event) override { repainted |= event->region(); }
};

QTransform scaled(double factor)
{
    return QTransform::fromScale(factor, factor);
}

} // namespace

// What a user sees on a real display is what was repainted: a view drawn smaller than before
// must have everything it covered before painted over.
class RepaintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aShrinkingTransformRepaintsWhatItCoveredBefore_data()
    {
        QTest::addColumn<QTransform>("before");
        QTest::addColumn<QTransform>("after");
        QTest::addColumn<QRect>("coveredBefore");
        // The pop-up's bounce: its overshoot, then the step back.
        QTest::newRow("1.1 to 0.9") << scaled(1.1) << scaled(0.9) << QRect(17, 177, 286, 214);
        QTest::newRow("1.1 to none") << scaled(1.1) << QTransform() << QRect(17, 177, 286, 214);
        QTest::newRow("moved back") << QTransform::fromTranslate(20, 30) << QTransform() << QRect(50, 216, 260, 196);
    }

    void aShrinkingTransformRepaintsWhatItCoveredBefore()
    {
        QFETCH(QTransform, before);
        QFETCH(QTransform, after);
        QFETCH(QRect, coveredBefore);
        RecordingWindow window;
        auto *panel = new kit::View(QRectF(30, 186, 260, 196), &window);
        panel->setBackgroundColor(Qt::white);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        panel->setTransform(before);
        QTRY_VERIFY(window.repainted.contains(QRect(30, 186, 260, 196)));

        window.repainted = QRegion();
        panel->setTransform(after);
        QTRY_VERIFY(!window.repainted.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(QRegion(coveredBefore) - window.repainted, QRegion());
    }
};

KAVEL_TEST(RepaintTest)
#include "tst_repaint.moc"
