#include "support/TestSupport.h"

#include "kit/view/View.h"

#include <QTest>

#include <memory>

// A screen's view and its two kinds of children: one that fills it above a bar, and the bar that
// keeps to the bottom edge.
struct Screen {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    kit::View *root = new kit::View(window.get());
    kit::View *content = nullptr;
    kit::View *bar = nullptr;

    Screen()
    {
        window->resize(320, 568);
        kit::setFrame(root, QRectF(0, 0, 320, 568));
        content = new kit::View(QRectF(0, 0, 320, 524), root);
        kit::setAutoresizingMask(content, kit::FlexibleWidth | kit::FlexibleHeight);
        bar = new kit::View(QRectF(0, 524, 320, 44), root);
        kit::setAutoresizingMask(bar, kit::FlexibleWidth | kit::FlexibleTopMargin);
    }
};

class AutoresizingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aShownViewMovesItsChildrenByTheirMasks()
    {
        Screen s;
        s.window->show();
        kit::setFrame(s.root, QRectF(0, 64, 320, 504));
        QCOMPARE(s.content->frame(), QRectF(0, 0, 320, 460));
        QCOMPARE(s.bar->frame(), QRectF(0, 460, 320, 44));
    }

    // A view is laid out before its screen is placed, and placed before it is shown.
    void aViewSizedWhileHiddenMovesItsChildrenOnce()
    {
        Screen s;
        kit::setFrame(s.root, QRectF(0, 64, 320, 504));
        kit::setFrame(s.root, QRectF(0, 64, 320, 484));
        s.window->show();
        QCoreApplication::processEvents();
        QCOMPARE(s.content->frame(), QRectF(0, 0, 320, 440));
        QCOMPARE(s.bar->frame(), QRectF(0, 440, 320, 44));
    }
};

KAVEL_TEST(AutoresizingTest)
#include "tst_autoresizing.moc"
