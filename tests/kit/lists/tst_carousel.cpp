/*
 * Tests a paging carousel whose pages come from Pages, acting as both data source and delegate,
 * inside a shown window under virtual time, so animations and auto scroll advance only through
 * time.advance. Swipes and clicks are driven with the uitest helpers. Clicks reach didClickPage
 * and the pageClicked signal, and each page's tag tells which index is shown. SidePan acts as a
 * competing sideways gesture, installed as an application event filter either before or after the
 * carousel is made.
 */
#include "support/TestSupport.h"
#include "support/UiTestInput.h"

#include "kit/lists/Carousel.h"
#include "kit/lists/CollectionView.h"
#include "kit/controls/PageControl.h"

#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using kit::Carousel;

namespace {

// Pages are buttons without an action, as the video grid's are; each carries its index as tag.
class Pages : public kit::CarouselDataSource, public kit::CarouselDelegate {
public:
    // Four pages unless Screen is given another count.
    int count = 4;
    QList<int> clicked;
    QList<int> asked;

    int numberOfPages(Carousel *) override { return count; }
    QWidget *pageAtIndex(Carousel *, int index) override
    {
        // Records every index the carousel asks for, in order.
        asked << index;
        auto *page = new QPushButton(u"page %1"_s.arg(index));
        // The tag lets shownTag() read back which index the visible page is.
        kit::setTag(page, index);
        return page;
    }
    void didClickPage(Carousel *, int index) override { clicked << index; }
};

struct Screen {
    // Declared first, so it exists before the window and carousel are built and is destroyed after
    // them.
    test::VirtualTime time;
    QWidget window;
    Carousel *carousel;
    Pages pages;

    explicit Screen(int count = 4)
    {
        pages.count = count;
        window.resize(320, 200);
        // The frame is 300 by 135 at (10, 10) in a 320 by 200 window; the page views take this
        // size.
        carousel = new Carousel(QRectF(10, 10, 300, 135), &window);
        carousel->setBackgroundColor(Qt::black);
        carousel->setDelegate(&pages);
        carousel->setDataSource(&pages);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    int shownTag() const { return kit::tagOf(carousel->currentPageView()); }
    // Drags sideways from (150, 60) by dx, then moves virtual time on half a second so any page
    // turn has finished before the checks.
    void swipe(double dx)
    {
        uitest::drag(carousel, QPointF(150, 60), QPointF(150 + dx, 60));
        time.advance(0.5);
    }
};

// Another gesture of the application, as a side drawer's pan: a sideways move of 10 points takes
// the touch, ends it for the pressed widget with a release far away, and keeps the moves.
class SidePan : public QObject {
public:
    // Set when the pan claims a touch and never reset, so after that it swallows every later move
    // and release.
    bool took = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // m_sending lets the pan's own synthetic release pass untouched, and objects that are not
        // widgets are ignored.
        if (m_sending || !watched->isWidgetType())
            return false;
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        switch (type) {
        case QEvent::MouseButtonPress:
            // The press is only noted, never swallowed, so the widget under it still sees it.
            m_target = static_cast<QWidget *>(watched);
            m_start = mouse->globalPosition();
            return false;
        case QEvent::MouseMove:
            // Below 10 points of sideways travel, or with no pressed widget, the move passes while
            // nothing is taken; once took is set, moves are swallowed.
            if (!m_target || took || std::abs(mouse->globalPosition().x() - m_start.x()) < 10)
                return took;
            took = true;
            {
                // A release far outside any widget ends the touch for the pressed widget without
                // it counting as a click there.
                QMouseEvent cancel(QEvent::MouseButtonRelease, QPointF(-1e6, -1e6), QPointF(-1e6, -1e6),
                                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                m_sending = true;
                QCoreApplication::sendEvent(m_target, &cancel);
                m_sending = false;
            }
            return true;
        case QEvent::MouseButtonRelease:
            m_target = nullptr;
            // The release clears the target and is swallowed only if the pan took the touch.
            return took;
        default:
            return false;
        }
    }

private:
    // A QPointer, so it becomes null if the pressed widget is destroyed during the touch.
    QPointer<QWidget> m_target;
    QPointF m_start;
    bool m_sending = false;
};

} // namespace

class CarouselTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsItsDataSourcesPages()
    {
        Screen screen(4);
        QCOMPARE(screen.carousel->numberOfPages(), 4);
        QCOMPARE(screen.carousel->pageControl()->numberOfPages(), 4);
        QCOMPARE(screen.carousel->currentPage(), 0);
        QCOMPARE(screen.shownTag(), 0);
        // The shown page view fills the carousel's 300 by 135 frame.
        QCOMPARE(screen.carousel->currentPageView()->geometry().size(), QSize(300, 135));
    }

    void clickOnPageReportsItsIndexOverThePagesButton()
    {
        Screen screen(4);
        QSignalSpy signal(screen.carousel, &Carousel::pageClicked);
        uitest::click(screen.carousel, QPointF(150, 60));
        QCOMPARE(screen.pages.clicked, QList<int>{0});
        QCOMPARE(signal.size(), 1);
        // A leftward swipe of 120 turns to page 1, so the next click reports index 1.
        screen.swipe(-120);
        uitest::click(screen.carousel, QPointF(150, 60));
        QCOMPARE(screen.pages.clicked, (QList<int>{0, 1}));
    }

    void quickSecondClickCountsToo()
    {
        Screen screen(4);
        // The double click's second press counts as a click too, giving two reports of page 0.
        QTest::mouseDClick(uitest::windowOf(screen.carousel), Qt::LeftButton, {}, uitest::inWindow(screen.carousel, QPointF(150, 60)));
        QCOMPARE(screen.pages.clicked, (QList<int>{0, 0}));
    }

    void swipesTurnPagesAndWrapAround_data()
    {
        QTest::addColumn<QList<double>>("swipes");
        QTest::addColumn<int>("page");
        // Negative dx moves left to the next page; a rightward swipe from page 0 wraps to page 3
        // of 4; four leftward swipes come full circle; 30 points is too short to turn.
        QTest::newRow("next") << QList<double>{-120} << 1;
        QTest::newRow("back from the first to the last") << QList<double>{120} << 3;
        QTest::newRow("past the last to the first") << QList<double>{-120, -120, -120, -120} << 0;
        QTest::newRow("a short drag stays") << QList<double>{-30} << 0;
    }

    void swipesTurnPagesAndWrapAround()
    {
        QFETCH(QList<double>, swipes);
        QFETCH(int, page);
        Screen screen(4);
        for (double dx : swipes)
            screen.swipe(dx);
        QCOMPARE(screen.carousel->currentPage(), page);
        QCOMPARE(screen.carousel->pageControl()->currentPage(), page);
        QCOMPARE(screen.shownTag(), page);
    }

    // Whichever took the drag, a press that moved past the threshold never reports a click: not
    // when the other gesture was made before the carousel (the carousel pages), nor after it (the
    // other gesture's release ends the touch).
    void aDragThatAnotherGestureMayTakeIsNoClick_data()
    {
        QTest::addColumn<bool>("panMadeFirst");
        QTest::addColumn<int>("page");
        // Installed before the carousel is made, the pan never takes the drag and the carousel
        // turns to page 1. Installed after, the pan takes it and the page stays 0.
        QTest::newRow("the pan before the carousel") << true << 1;
        QTest::newRow("the pan after the carousel") << false << 0;
    }

    void aDragThatAnotherGestureMayTakeIsNoClick()
    {
        QFETCH(bool, panMadeFirst);
        QFETCH(int, page);
        SidePan pan;
        if (panMadeFirst)
            qApp->installEventFilter(&pan);
        Screen screen(3);
        screen.time.advance(0);
        if (!panMadeFirst)
            qApp->installEventFilter(&pan);
        uitest::press(screen.carousel, QPointF(150, 60));
        // Six moves of 2 points bring the finger from 148 to 138, passing the pan's 10-point
        // threshold at 140, with 20 ms between them.
        for (int x = 148; x >= 138; x -= 2) {
            uitest::moveTo(screen.carousel, QPointF(x, 60));
            screen.time.advance(0.02);
        }
        // Half a second with the finger still down must not produce a click either.
        screen.time.advance(0.5);
        QVERIFY(screen.pages.clicked.isEmpty());
        // The drag continues to 40 and releases there, 110 points left of the press.
        for (int x = 120; x >= 40; x -= 20)
            uitest::moveTo(screen.carousel, QPointF(x, 60));
        uitest::release(screen.carousel, QPointF(40, 60));
        screen.time.advance(1);
        qApp->removeEventFilter(&pan);
        QVERIFY(screen.pages.clicked.isEmpty());
        QCOMPARE(pan.took, !panMadeFirst);
        QCOMPARE(screen.carousel->currentPage(), page);

        // A tap still reports its page.
        uitest::click(screen.carousel, QPointF(150, 60));
        screen.time.advance(0);
        QCOMPARE(screen.pages.clicked, QList<int>{page});
    }

    void autoScrollTurnsPagesOnTheClock()
    {
        Screen screen(3);
        // With a 3-second interval, the page turns at 3, 6 and 9 seconds. At 2.9 it is still 0; at
        // 3.4 it is 1; at 9.4 three turns over 3 pages wrap back to 0.
        screen.carousel->setAutoScrollInterval(3.0);
        screen.time.advance(2.9);
        QCOMPARE(screen.carousel->currentPage(), 0);
        screen.time.advance(0.5);
        QCOMPARE(screen.carousel->currentPage(), 1);
        screen.time.advance(6.0);
        QCOMPARE(screen.carousel->currentPage(), 0);
    }

    void singlePageDoesNotMove()
    {
        // With a single page, a swipe does not move it, the page control is hidden and clicks are
        // still reported.
        Screen screen(1);
        screen.swipe(-150);
        QCOMPARE(screen.carousel->currentPage(), 0);
        QVERIFY(!screen.carousel->pageControl()->isVisible());
        uitest::click(screen.carousel, QPointF(150, 60));
        QCOMPARE(screen.pages.clicked, QList<int>{0});
    }

    void verticalDragInsideAListMovesTheList()
    {
        test::VirtualTime time;
        QWidget window;
        window.resize(320, 400);
        // A list 400 high whose content is 2000 high, so it can scroll vertically.
        auto *list = new kit::ScrollView(QRectF(0, 0, 320, 400), &window);
        list->setContentSize(QSizeF(320, 2000));
        Pages pages;
        auto *carousel = new Carousel(QRectF(10, 10, 300, 135));
        list->addSubview(carousel);
        carousel->setDataSource(&pages);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A vertical drag from y 100 to 20 goes to the list, which scrolls by the same 80 points,
        // while the carousel stays on page 0.
        uitest::drag(carousel, QPointF(150, 100), QPointF(150, 20));
        QCOMPARE(list->contentOffset().y(), 80.0);
        QCOMPARE(carousel->currentPage(), 0);
    }
};

KAVEL_TEST(CarouselTest)
#include "tst_carousel.moc"
