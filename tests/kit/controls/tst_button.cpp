/*
 * Exercises Button through its public API: per-state titles, images and backgrounds and how a
 * state without its own value falls back, the current state as presses, selection and enabling
 * change it, target/action registration and dispatch, image and title layout, and cutting round
 * pictures. Some tests call the button directly (sendActionsForControlEvents, fireTouchUpInside).
 * Others drive it with simulated pointer input inside a Window fixture whose root holds the
 * button. Layout tests install a fixed-advance text measurer inside a kit::Context so that title
 * widths come out as exact numbers.
 */
#include "support/TestSupport.h"
#include "support/UiTestInput.h"
#include "support/WidgetFixtures.h"

#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/view/Colors.h"
#include "kit/view/TextMetrics.h"

#include <QPainter>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;
using kit::Button;
using kit::ControlEvent;
using kit::ControlState;
using kit::ControlStates;

using widgets::colorOf;
using widgets::solid;
using widgets::Window;

namespace {

// A screen-like target whose actions record their sender's tag.
class Screen : public QObject {
    Q_OBJECT
public:
    // Holds the positive tag for each toPushNav call and the negated tag for each goBackNav call,
    // so a test can tell which action ran and in what order.
    QList<int> pushed;
    // The sender arrives as a plain QObject, so it is cast to QWidget before its tag is read.
    void toPushNav(QObject *sender) { pushed << kit::tagOf(qobject_cast<QWidget *>(sender)); }
    void goBackNav(Button *sender) { pushed << -kit::tagOf(sender); }
};

} // namespace

// Registers ControlStates with the meta-type system so QTest data columns can carry it.
Q_DECLARE_METATYPE(ControlStates)

class ButtonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Titles are set for Normal, Highlighted and Selected, the image for Normal only, the
    // background for Disabled only: what each state shows.
    void stateFallsBackToNormal_data()
    {
        QTest::addColumn<ControlStates>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QColor>("image");
        QTest::addColumn<QColor>("background");
        // `none` is an invalid QColor. It is the expected result for a state that has no
        // background image of its own.
        const QColor red(Qt::red), none;
        const QColor blue(Qt::blue);
        QTest::newRow("normal") << ControlStates(ControlState::Normal) << u"N"_s << red << none;
        QTest::newRow("highlighted") << ControlStates(ControlState::Highlighted) << u"H"_s << red << none;
        QTest::newRow("selected") << ControlStates(ControlState::Selected) << u"S"_s << red << none;
        // Disabled has no title of its own, so it shows Normal's "N", but it holds the only
        // background image.
        QTest::newRow("disabled") << ControlStates(ControlState::Disabled) << u"N"_s << red << blue;
        // A combined state matches neither single-state entry, so lookup falls back to Normal
        // rather than to one of its parts. The next row shows the same thing: Disabled|Selected
        // gets no background even though Disabled alone has blue.
        QTest::newRow("selected+highlighted: not set, so Normal's")
            << (ControlState::Selected | ControlState::Highlighted) << u"N"_s << red << none;
        QTest::newRow("disabled+selected: not set, so Normal's")
            << (ControlState::Disabled | ControlState::Selected) << u"N"_s << red << none;
    }
    void stateFallsBackToNormal()
    {
        QFETCH(ControlStates, state);
        QFETCH(QString, title);
        QFETCH(QColor, image);
        QFETCH(QColor, background);
        Button button;
        button.setTitle(u"N"_s);
        button.setTitle(u"H"_s, ControlState::Highlighted);
        button.setTitle(u"S"_s, ControlState::Selected);
        button.setImage(solid(Qt::red, 20, 20));
        button.setBackgroundImage(kit::imageFromColor(Qt::blue), ControlState::Disabled);
        QCOMPARE(button.title(state), title);
        // The image was set only for Normal, so every row expects red.
        QCOMPARE(colorOf(button.image(state)), image);
        QCOMPARE(colorOf(button.backgroundImage(state)), background);
    }

    void currentStateFollowsPressSelectionAndEnabled()
    {
        Window window;
        // The frame is 100 × 44, so (50, 22) is its middle and an x of 200 or 150 lies past its
        // width.
        auto *button = new Button(QRectF(10, 10, 100, 44), &window.root);
        button->show();
        button->setTitle(u"N"_s);
        button->setTitle(u"H"_s, ControlState::Highlighted);
        button->setTitle(u"S"_s, ControlState::Selected);

        uitest::press(button, {50, 22});
        QVERIFY(button->isHighlighted());
        QCOMPARE(button->currentTitle(), u"H"_s);
        uitest::moveTo(button, {200, 22});
        QVERIFY(!button->isHighlighted()); // dragged off: no longer lit
        uitest::release(button, {200, 22});
        // The release happened outside and the button was never selected, so it is back to
        // Normal's title.
        QCOMPARE(button->currentTitle(), u"N"_s);

        button->setSelected(true);
        QCOMPARE(button->currentTitle(), u"S"_s);
        button->setEnabled(false);
        // Disabling keeps the Selected bit, and the state reports both.
        QCOMPARE(button->state(), ControlState::Disabled | ControlState::Selected);
        // Disabled|Selected has no title of its own, so Normal's is shown, as in the data table
        // above.
        QCOMPARE(button->currentTitle(), u"N"_s);
    }

    void sameTargetAndActionAddedTwiceRunsOnce()
    {
        Screen screen;
        Button button;
        kit::setTag(&button, 1048);
        button.addTarget(&screen, &Screen::toPushNav);
        // Adding the same member function for the same target a second time does not add a second
        // action.
        button.addTarget(&screen, &Screen::toPushNav);
        int named = 0;
        // A named action is identified by its target and its name, so the second "confirm" lambda
        // does not add another action and only one increment happens.
        button.addTarget(&screen, "confirm", [&](Button *) { ++named; });
        button.addTarget(&screen, "confirm", [&](Button *) { ++named; });
        button.addTarget(&screen, &Screen::goBackNav);

        button.sendActionsForControlEvents(ControlEvent::TouchUpInside);
        // toPushNav was registered before goBackNav and runs first. The "confirm" action is
        // counted separately in `named`.
        QCOMPARE(screen.pushed, (QList<int>{1048, -1048}));
        QCOMPARE(named, 1);
        // Three distinct actions remain: toPushNav, "confirm" and goBackNav.
        QCOMPARE(button.actionCount(ControlEvent::TouchUpInside), 3);

        // Removal works both by member function and by name, leaving only toPushNav.
        button.removeTarget(&screen, &Screen::goBackNav);
        button.removeTarget(&screen, "confirm");
        screen.pushed.clear();
        button.sendActionsForControlEvents(ControlEvent::TouchUpInside);
        QCOMPARE(screen.pushed, QList<int>{1048});
        QCOMPARE(named, 1);
    }

    void sameActionForMoreEventsAddsTheEvents()
    {
        Screen screen;
        Button button;
        button.addTarget(&screen, &Screen::toPushNav, ControlEvent::TouchDown);
        button.addTarget(&screen, &Screen::toPushNav, ControlEvent::TouchUpInside);
        // The second registration widens the existing action's events instead of adding an entry,
        // so AllEvents counts one action, and that action then fires once for each event.
        QCOMPARE(button.actionCount(ControlEvent::AllEvents), 1);
        button.sendActionsForControlEvents(ControlEvent::TouchDown);
        button.sendActionsForControlEvents(ControlEvent::TouchUpInside);
        QCOMPARE(screen.pushed.size(), 2);
    }

    void actionOfDestroyedTargetIsDropped()
    {
        Button button;
        int calls = 0;
        {
            QObject target;
            // The target is destroyed at the end of this block, before any event is sent.
            button.addTarget(&target, "tap", [&](Button *) { ++calls; });
        }
        button.sendActionsForControlEvents(ControlEvent::TouchUpInside);
        QCOMPARE(calls, 0);
        // The action is dropped along with its target rather than kept and skipped.
        QVERIFY(button.allTargets().isEmpty());
    }

    void clickSendsTouchDownThenUpInsideOrOutside()
    {
        Window window;
        auto *button = new Button(QRectF(10, 10, 100, 44), &window.root);
        button->show();
        QStringList events;
        // A null target is allowed: these actions have no owner and still run.
        button->addTarget(nullptr, "down", [&](Button *) { events << u"down"_s; }, ControlEvent::TouchDown);
        button->addTarget(nullptr, "inside", [&](Button *) { events << u"inside"_s; }, ControlEvent::TouchUpInside);
        button->addTarget(nullptr, "outside", [&](Button *) { events << u"outside"_s; }, ControlEvent::TouchUpOutside);

        // A click is a press and a release inside the bounds, giving TouchDown then TouchUpInside.
        uitest::click(button, {50, 22});
        QCOMPARE(events, (QStringList{u"down"_s, u"inside"_s}));
        events.clear();
        uitest::press(button, {50, 22});
        // Releasing at x = 150, past the 100-wide button, ends the touch as TouchUpOutside
        // instead.
        uitest::moveTo(button, {150, 22});
        uitest::release(button, {150, 22});
        QCOMPARE(events, (QStringList{u"down"_s, u"outside"_s}));
    }

    void disabledButtonIgnoresTaps()
    {
        Window window;
        auto *button = new Button(QRectF(10, 10, 100, 44), &window.root);
        button->show();
        int taps = 0;
        button->addTarget(nullptr, "tap", [&](Button *) { ++taps; });
        button->setEnabled(false);

        uitest::click(button, {50, 22});
        // A programmatic fire is refused while the button is disabled, just like a real tap.
        button->fireTouchUpInside();
        QCOMPARE(taps, 0);
        QVERIFY(!button->isHighlighted());

        button->setEnabled(true);
        button->fireTouchUpInside();
        uitest::click(button, {50, 22});
        // After re-enabling, the programmatic fire and the click each count once, giving 2.
        QCOMPARE(taps, 2);
    }

    // A screen may drop the button from its own action (a left button remade on every model call).
    void actionMayDeleteItsButton()
    {
        Window window;
        // The QPointer turns null once the button is deleted, so the check below can see the
        // deletion without touching freed memory.
        QPointer<Button> button = new Button(QRectF(10, 10, 100, 44), &window.root);
        button->show();
        int later = 0;
        // The first action deletes its own sender in the middle of dispatch.
        button->addTarget(nullptr, "drop", [&](Button *sender) { delete sender; });
        button->addTarget(nullptr, "later", [&](Button *) { ++later; });
        uitest::click(button, {50, 22});
        QVERIFY(button.isNull());
        // Dispatch stops once the sender is gone, so the second action never runs.
        QCOMPARE(later, 0);
    }

    // The bar buttons: a 40 × 44 button with image insets (10, 16, 10, 0).
    void imageSitsInItsInsetArea_data()
    {
        QTest::addColumn<int>("imageSize");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("smaller image is centred in the area") << 20 << QRectF(18, 12, 20, 20);
        QTest::newRow("larger image shrinks to the area") << 30 << QRectF(16, 10, 24, 24);
    }
    void imageSitsInItsInsetArea()
    {
        QFETCH(int, imageSize);
        QFETCH(QRectF, expected);
        Button button(QRectF(0, 0, 40, 44));
        button.setImage(solid(Qt::red, imageSize, imageSize));
        button.setImageEdgeInsets(kit::edgeInsets(10, 16, 10, 0));
        QCOMPARE(button.imageRect(), expected);
    }

    void titleLeftAlignedAndSizeToFit()
    {
        kit::Context context;
        kit::setTextMeasurer(std::make_shared<kit::FixedAdvanceMeasurer>(10, 20));
        Button button(QRectF(50, 15, 100, 25));
        button.setTitle(u"abcdefgh"_s);
        button.setContentHorizontalAlignment(kit::ContentHorizontalAlignment::Left);
        // Eight characters are 80 wide and 20 high. Left alignment puts x at 0, and vertical
        // centring in the 25-high button gives y = (25 − 20) / 2 = 2.5.
        QCOMPARE(button.titleRect(), QRectF(0, 2.5, 80, 20));
        button.setImage(solid(Qt::red, 20, 20));
        button.setContentEdgeInsets(kit::edgeInsets(2, 3, 2, 3));
        button.sizeToFit();
        // Width is 3 + 20 (image) + 80 (title) + 3 = 106. Height is 2 + 20 + 2 = 24. The origin
        // stays at (50, 15).
        QCOMPARE(button.frame(), QRectF(50, 15, 106, 24));
    }

    void aTitleWiderThanTheButtonStartsAtItsLeftEdge_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::newRow("centre") << int(kit::ContentHorizontalAlignment::Center);
        QTest::newRow("right") << int(kit::ContentHorizontalAlignment::Right);
    }
    // Sixteen characters are 160 wide, more than the 120 available, so centre and right alignment
    // both clip the title to the button's width starting at x = 0. The y of 5 comes from (30 − 20)
    // / 2.
    void aTitleWiderThanTheButtonStartsAtItsLeftEdge()
    {
        QFETCH(int, alignment);
        kit::Context context;
        kit::setTextMeasurer(std::make_shared<kit::FixedAdvanceMeasurer>(10, 20));
        Button button(QRectF(0, 0, 120, 30));
        button.setTitle(u"abcdefghijklmnop"_s);
        button.setContentHorizontalAlignment(kit::ContentHorizontalAlignment(alignment));
        QCOMPARE(button.titleRect(), QRectF(0, 5, 120, 20));
    }

    // A round button's picture is cut smoothly by the button itself; a widget mask (hard-edged,
    // and taking the corners' taps away) comes back only when there are subviews to clip.
    void roundButtonCutsItsPictureItselfUntilItHasSubviews()
    {
        kit::View window;
        window.resize(60, 60);
        window.setBackgroundColor(Qt::blue);
        // The 30 × 30 button at (10, 10) with radius 15 is a circle centred at (25, 25) in the
        // window.
        auto *button = new Button(QRectF(10, 10, 30, 30), &window);
        button->setImage(solid(Qt::red, 60, 60));
        button->setCornerRadius(15);
        button->setClipsToBounds(true);
        window.show();
        // The test waits for the window to be exposed so that grab() renders real content.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shown = window.grab().toImage();
        QCOMPARE(shown.pixelColor(25, 25), QColor(Qt::red));
        // (11, 11) is about 19.8 from the centre, outside the 15 radius, so the blue window shows
        // through.
        QCOMPARE(shown.pixelColor(11, 11), QColor(Qt::blue));
        // The edge is blended, not stepped.
        const QColor edge = shown.pixelColor(14, 14);
        QVERIFY2(edge != QColor(Qt::red) && edge != QColor(Qt::blue), qPrintable(edge.name()));
        // With no subviews the button sets no widget mask, and the corners still receive taps.
        QVERIFY(button->mask().isEmpty());

        auto *badge = new kit::View(QRectF(20, 20, 10, 10), button);
        badge->show();
        // Adding a subview makes the button install a mask to clip it. Removing the subview clears
        // the mask again.
        QVERIFY(!button->mask().isEmpty());
        delete badge;
        QVERIFY(button->mask().isEmpty());
    }

    void aRoundedPictureIsThePictureFillingItsRoundedShape_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("radius");
        QTest::newRow("card avatar") << QSize(30, 30) << 1.0 << 15.0;
        QTest::newRow("comment avatar") << QSize(36, 36) << 1.0 << 18.0;
        // Sixty pixels at ratio 2 are 30 × 30 logical points, so radius 15 makes a full circle,
        // the same as the first row.
        QTest::newRow("2x picture") << QSize(60, 60) << 2.0 << 15.0;
        QTest::newRow("rounded corners of a wide picture") << QSize(40, 20) << 1.0 << 5.0;
    }

    // Cut with a mask of its size (kept for the next picture of that size), a picture comes out as
    // the picture filling the rounded shape, pixel for pixel; pictures of a size seen before too.
    void aRoundedPictureIsThePictureFillingItsRoundedShape()
    {
        QFETCH(QSize, pixels);
        QFETCH(double, ratio);
        QFETCH(double, radius);
        // Every pass uses the same pixel size, so each pass after the first takes the path for a
        // size already seen. Pass 1 has no alpha channel, pass 2 has a translucent fill, and pass
        // 3 gives every pixel a different value.
        for (int i = 0; i < 4; ++i) {
            QImage source(pixels, i == 1 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
            source.fill(QColor::fromHsv(i * 120, 200, 220, i == 2 ? 160 : 255));
            QPainter marks(&source);
            marks.setPen(Qt::white);
            // The ellipse is shifted by i × 3, so each pass's marks differ.
            marks.drawEllipse(QRect(QPoint(i * 3, 2), pixels / 3));
            marks.end();
            // A photograph's worth of detail: every pixel its own, some translucent.
            for (int y = 0; i == 3 && y < source.height(); ++y)
                for (int x = 0; x < source.width(); ++x)
                    source.setPixelColor(x, y, QColor::fromRgb(x * 37 % 256, y * 53 % 256, (x * y) % 256, 128 + (x + y) % 128));
            QPixmap picture = QPixmap::fromImage(source);
            picture.setDevicePixelRatio(ratio);

            // The reference is a transparent pixmap with the same pixels and ratio, painted with
            // the picture as an antialiased brush.
            QPixmap filled(picture.size());
            filled.setDevicePixelRatio(ratio);
            filled.fill(Qt::transparent);
            QPainter painter(&filled);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(picture);
            // The rounded rectangle uses logical units, so at ratio 2 a 30 × 30 rect covers all 60
            // × 60 pixels.
            painter.drawRoundedRect(QRectF(QPointF(0, 0), picture.deviceIndependentSize()), radius, radius);
            painter.end();
            // The cut picture must match the reference pixel for pixel, not just approximately.
            QCOMPARE(kit::roundedPixmap(picture, radius).toImage(), filled.toImage());
        }
    }
};

KAVEL_TEST(ButtonTest)
#include "tst_button.moc"
