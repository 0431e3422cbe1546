/*
 * Tests tap and pinch gesture recognizers attached to a view. Taps come from mouse clicks sent
 * through the window by uitest, and pinches come from native zoom gestures or, on a desktop, Ctrl
 * with the wheel. A Stage builds a root view holding a view, and inside it a Control whose target
 * counts its own taps, so the tests can check that a recognizer on the view and the control both
 * see a press.
 */
#include "support/TestSupport.h"
#include "support/UiTestInput.h"

#include "kit/view/Control.h"
#include "kit/view/GestureRecognizer.h"
#include "kit/view/View.h"

#include <QApplication>
#include <QNativeGestureEvent>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

class Counter : public QObject {
public:
    int taps = 0;
    // Target for Control::addTarget; each tap of the control adds one.
    void tapped(kit::Control *) { ++taps; }
};

// A phone-sized window with a view, and a control inside it that takes its own presses.
struct Stage {
    kit::View root{QRectF(0, 0, 320, 568)};
    kit::View *view = new kit::View(QRectF(0, 100, 320, 185), &root);
    // In view coordinates the control spans y 145 to 185, so in the root it lies at y 245 to 285.
    kit::Control *control = new kit::Control(QRectF(0, 145, 320, 40), view);
    Counter counter;
    Stage()
    {
        control->addTarget(&counter, &Counter::tapped);
        root.show();
    }
};

// Sends begin, one zoom step of value, then end, all at the same widget-local point.
void zoom(QWidget *widget, QPointF at, double value)
{
    const QPointF global = widget->mapToGlobal(at);
    for (const auto &[type, v] : {std::pair{Qt::BeginNativeGesture, 0.0}, std::pair{Qt::ZoomNativeGesture, value},
                                  std::pair{Qt::EndNativeGesture, 0.0}}) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, global, v, QPointF());
        QApplication::sendEvent(widget, &event);
    }
}

} // namespace

class GesturesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aTapIsSeenOverTheViewsInside()
    {
        Stage stage;
        int taps = 0;
        auto *tap = new kit::TapGestureRecognizer([&](kit::GestureRecognizer *r) {
            ++taps;
            QCOMPARE(r->state(), kit::GestureRecognizer::State::Ended);
        });
        tap->attach(stage.view);
        // Attaching makes the view the recognizer's QObject parent, so the view's destruction
        // deletes it.
        QCOMPARE(tap->parent(), stage.view);

        uitest::click(stage.view, QPointF(50, 50));
        QCOMPARE(taps, 1);
        QCOMPARE(tap->location(), QPointF(50, 50));
        // A click on the control counts for both: the recognizer on the view fires and the
        // control's target runs once.
        uitest::click(stage.control, QPointF(10, 10));
        QCOMPARE(taps, 2);
        QCOMPARE(stage.counter.taps, 1);
        // Root point (50, 20) lies above the view, which starts at y 100.
        uitest::click(&stage.root, QPointF(50, 20)); // outside the view
        QCOMPARE(taps, 2);
        // A 40-pixel drag is not a tap.
        uitest::drag(stage.view, QPointF(50, 50), QPointF(90, 50));
        QCOMPARE(taps, 2);
    }

    void theDelegateDecidesWhichTouchesCount()
    {
        Stage stage;
        int taps = 0;
        auto *tap = new kit::TapGestureRecognizer([&](kit::GestureRecognizer *) { ++taps; });
        // The point is in view coordinates, like control->geometry(): a click at control (10, 10)
        // is view (10, 155), inside the control, so it is refused, while view (10, 10) passes.
        tap->setShouldReceiveTouch([&](kit::GestureRecognizer *, QPointF p) { return !stage.control->geometry().contains(p.toPoint()); });
        tap->attach(stage.view);
        uitest::click(stage.control, QPointF(10, 10));
        QCOMPARE(taps, 0);
        uitest::click(stage.view, QPointF(10, 10));
        QCOMPARE(taps, 1);
    }

    void pinches_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("scale");
        // Scale is 1 plus the zoom value: 1 + 0.5 = 1.5 and 1 - 0.25 = 0.75.
        QTest::newRow("apart") << 0.5 << 1.5;
        QTest::newRow("together") << -0.25 << 0.75;
    }

    void pinches()
    {
        QFETCH(double, value);
        QFETCH(double, scale);
        Stage stage;
        QList<kit::GestureRecognizer::State> states;
        double ended = 0;
        auto *pinch = new kit::PinchGestureRecognizer([&](kit::GestureRecognizer *r) {
            states << r->state();
            ended = static_cast<kit::PinchGestureRecognizer *>(r)->scale();
        });
        pinch->attach(stage.view);
        zoom(stage.view, QPointF(100, 50), value);
        // The single zoom step gives only Began and Ended callbacks, with no state in between.
        QCOMPARE(states, (QList<kit::GestureRecognizer::State>{kit::GestureRecognizer::State::Began,
                                                               kit::GestureRecognizer::State::Ended}));
        QCOMPARE(ended, scale);
    }

    void ctrlAndTheWheelPinchOnADesktop()
    {
        Stage stage;
        QList<double> scales;
        auto *pinch = new kit::PinchGestureRecognizer([&](kit::GestureRecognizer *r) {
            if (r->state() == kit::GestureRecognizer::State::Ended)
                scales << static_cast<kit::PinchGestureRecognizer *>(r)->scale();
        });
        pinch->attach(stage.view);
        const auto wheel = [&](int dy, Qt::KeyboardModifiers modifiers) {
            const QPointF at(100, 50);
            QWheelEvent event(at, stage.view->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(stage.view, &event);
        };
        wheel(120, Qt::ControlModifier);
        wheel(-120, Qt::ControlModifier);
        wheel(120, Qt::NoModifier);
        // One notch up with Ctrl gives 1.25, one down gives 0.8 (1 / 1.25), and the wheel without
        // Ctrl adds no pinch.
        QCOMPARE(scales, (QList<double>{1.25, 0.8}));
    }
};

KAVEL_TEST(GesturesTest)
#include "tst_gestures.moc"
