#include "support/TestSupport.h"

#include "kit/core/Plugins.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

namespace {
int preloadsRun = 0;
void countPreload()
{
    ++preloadsRun;
}
} // namespace

class PluginsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Preloads run once per process: this is the one test that starts them. They wait for a frame
    // painted once the content is shown whole (its pictures in), then run once, after that frame.
    void preloadsWaitForAFrameOfTheWholeContent()
    {
        kit::registerPreload(&countPreload);
        QWidget window;
        window.resize(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        bool picturesIn = false;
        kit::runPreloadsAfterNextFrame(&window, [&picturesIn] { return picturesIn; });

        for (int frame = 0; frame < 3; ++frame) {
            window.repaint();
            QCoreApplication::processEvents();
        }
        QCOMPARE(preloadsRun, 0);

        picturesIn = true;
        window.repaint();
        QCOMPARE(preloadsRun, 0); // not inside the frame
        QTRY_COMPARE(preloadsRun, 1);

        // Asked again, by another screen: they have run.
        kit::runPreloadsAfterNextFrame(&window);
        window.repaint();
        QCoreApplication::processEvents();
        QCOMPARE(preloadsRun, 1);
    }
};

KAVEL_TEST(PluginsTest)
#include "tst_plugins.moc"
