/*
 * Exercises toasts, banners, the progress HUD, alerts and action sheets on a 320 by 568 window
 * whose animations run on virtual time. Each test moves the clock by exact amounts and checks what
 * shows just before and just after a deadline. Toasts and banners are found through static lookups
 * per screen view; banners pass through a shared queue that drops repeats and skips deleted
 * screens. HUD tests check touch blocking, lazy label measuring and hiding, and the pop-up tests
 * check how button titles map to indexes.
 */
#include "support/TestSupport.h"
#include "support/UiTestInput.h"

#include "kit/controls/ActivityIndicator.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/overlays/AlertView.h"
#include "kit/overlays/Banner.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/lists/ScrollView.h"
#include "kit/lists/TableView.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/ViewController.h"
#include "kit/screens/Window.h"
#include "kit/core/Context.h"
#include "kit/view/TextMetrics.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using kit::ActionSheet;
using kit::AlertView;
using kit::Banner;
using kit::ProgressHUD;
using kit::Toast;

namespace {

// A phone-sized window with a screen view on it, on virtual time.
struct Screen {
    // Declared first, so it is built before and destroyed after the clock, window and view.
    kit::Context context;
    // Tests move this clock with advance() by exact seconds instead of waiting.
    test::VirtualTime time;
    QWidget window;
    kit::View *view;

    Screen()
    {
        window.resize(320, 568);
        // A child of window, so window deletes it; covering the full 320 x 568 area gives the
        // centre 160, 284 that the toast placement checks expect.
        view = new kit::View(QRectF(0, 0, 320, 568), &window);
        window.show();
        // In a constructor QVERIFY only records the failure and returns, leaving the Screen built.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

class OverlaysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toastLastsItsDuration_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<QString>("text");
        QTest::newRow("default") << Toast::kDefaultDuration << u"刷新成功"_s;
        QTest::newRow("failure note") << 1.0 << u"加载失败"_s;
        QTest::newRow("reachability") << 3.0 << u"你刚离开了Wi-Fi，小心流量哦~"_s;
    }

    void toastLastsItsDuration()
    {
        QFETCH(double, duration);
        QFETCH(QString, text);
        Screen screen;
        Toast::show(screen.view, text, duration, Toast::Position::Center);
        // Stops 0.05 s before fade-in plus display time ends, so the toast must still be current;
        // for the failure row that is kFadeDuration + 1.0 - 0.05.
        screen.time.advance(Toast::kFadeDuration + duration - 0.05);
        QVERIFY(Toast::current(screen.view));
        QCOMPARE(Toast::current(screen.view)->text(), text);
        // 0.3 s more passes the deadline by 0.25 s; by then no toast may be current.
        screen.time.advance(0.3);
        QVERIFY(!Toast::current(screen.view));
    }

    void toastPositions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Toast::Position>("position");
        QTest::newRow("top") << u"top"_s << Toast::Position::Top;
        QTest::newRow("center") << u"center"_s << Toast::Position::Center;
        QTest::newRow("bottom") << u"bottom"_s << Toast::Position::Bottom;
    }

    void toastPositions()
    {
        QFETCH(QString, name);
        QFETCH(Toast::Position, position);
        // positionNamed must map each lowercase name to its enum value.
        QCOMPARE(Toast::positionNamed(name), position);
        Screen screen;
        Toast *toast = Toast::show(screen.view, u"到底了！"_s, 2.0, position);
        const QRectF frame = toast->frame();
        QCOMPARE(frame.center().x(), 160.0);
        // Edges sit 10 from the view's top and bottom (568 - 10 = 558); the centre case allows
        // half a point around 568 / 2 = 284 for rounding.
        switch (position) {
        case Toast::Position::Top:
            QCOMPARE(frame.top(), 10.0);
            break;
        case Toast::Position::Center:
            QVERIFY(qAbs(frame.center().y() - 284) <= 0.5);
            break;
        case Toast::Position::Bottom:
            QCOMPARE(frame.bottom(), 558.0);
            break;
        }
    }

    void toastsStackAndKeyWindowToastGoesOnTheWindow()
    {
        Screen screen;
        Toast::show(screen.view, u"到底啦!"_s);
        Toast::show(screen.view, u"刷新成功"_s);
        // A second toast on the same view stacks instead of replacing the first, and current()
        // returns the newest.
        QCOMPARE(Toast::visibleToasts(screen.view).size(), 2);
        QCOMPARE(Toast::current(screen.view)->text(), u"刷新成功"_s);
        // With no view given, the toast lands on screen.window, the only window shown, and
        // current() with no argument returns it.
        Toast *onWindow = Toast::showOnKeyWindow(u"请输入关键字"_s, 0.8, Toast::Position::Center);
        QVERIFY(onWindow);
        QCOMPARE(onWindow->window(), &screen.window);
        QCOMPARE(Toast::current()->text(), u"请输入关键字"_s);
    }

    void bannerSlidesDownStaysAndGoes()
    {
        Screen screen;
        Banner::show(screen.view, Banner::Type::Error, u"网络连接异常"_s, {}, 2.0);
        Banner *banner = Banner::visible(screen.view);
        QVERIFY(banner);
        QCOMPARE(banner->type(), Banner::Type::Error);
        QCOMPARE(banner->title(), u"网络连接异常"_s);
        QVERIFY(banner->frame().bottom() <= 0); // it starts above the screen
        // One slide duration brings the banner from above the view down to its top edge, full 320
        // wide.
        screen.time.advance(Banner::kSlideDuration);
        QCOMPARE(banner->frame().top(), 0.0);
        QCOMPARE(banner->frame().width(), 320.0);
        // It stays 2.0 s and then slides out for kSlideDuration: 0.05 s before that ends it is
        // still visible, and 0.05 s after it is gone.
        screen.time.advance(2.0 + Banner::kSlideDuration - 0.05);
        QVERIFY(Banner::visible(screen.view));
        screen.time.advance(0.1);
        QVERIFY(!Banner::visible(screen.view));
    }

    void bannersQueueAndIdenticalOnesAreDropped()
    {
        Screen screen;
        Banner::show(screen.view, Banner::Type::Error, u"网络连接异常"_s);
        Banner::show(screen.view, Banner::Type::Error, u"获取数据异常"_s);
        Banner::show(screen.view, Banner::Type::Error, u"网络连接异常"_s);
        Banner::show(screen.view, Banner::Type::Error, u"获取数据异常"_s);
        // All four requests are recorded, but the third repeats the visible banner and the fourth
        // repeats the waiting one, so only one waits.
        QCOMPARE(Banner::shownRecords().size(), 4);
        QCOMPARE(Banner::waitingCount(), 1);
        QCOMPARE(Banner::visible()->title(), u"网络连接异常"_s);
        // One full cycle is slide in, default stay and slide out; the extra 0.05 s lets the next
        // banner take over.
        screen.time.advance(2 * Banner::kSlideDuration + Banner::kDefaultDuration + 0.05);
        QCOMPARE(Banner::visible(screen.view)->title(), u"获取数据异常"_s);
        screen.time.advance(2 * Banner::kSlideDuration + Banner::kDefaultDuration + 0.05);
        // After the second cycle the dropped duplicates never show.
        QVERIFY(!Banner::visible());
    }

    void bannerOfAScreenThatWentAwayIsSkipped()
    {
        Screen screen;
        auto *gone = new kit::View(QRectF(0, 0, 320, 568), &screen.window);
        Banner::show(screen.view, Banner::Type::Success, u"注册成功"_s);
        Banner::show(gone, Banner::Type::Error, u"密码不正确"_s);
        Banner::show(screen.view, Banner::Type::Warning, u"  你可用的鲜花为0哦"_s);
        // Deleting the view while its banner waits means the Warning banner follows the Success
        // one within a single cycle.
        delete gone;
        screen.time.advance(2 * Banner::kSlideDuration + Banner::kDefaultDuration + 0.05);
        QCOMPARE(Banner::visible(screen.view)->type(), Banner::Type::Warning);
    }

    void bannerWithoutScreenGoesOnTheKeyWindowBelowTheStatusBar()
    {
        kit::Context context;
        test::VirtualTime time;
        kit::Window window;
        auto *root = new kit::ViewController;
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        // A screen placed 64 below the top; its banner's height is the baseline for the window
        // case below.
        auto *belowBars = new kit::View(QRectF(0, 64, 320, 504));
        root->view()->addSubview(belowBars);
        Banner::show(belowBars, Banner::Type::Message, u"正在重新加载，请稍后。。。"_s);
        time.advance(Banner::kSlideDuration);
        const double inScreen = Banner::visible(belowBars)->frame().height();
        // The banner slides out in one slide duration, after which nothing is visible and the
        // queue is free.
        Banner::dismissActive();
        time.advance(Banner::kSlideDuration);
        QVERIFY(!Banner::visible());

        // A null screen puts the banner on the window's overlay layer, starting at the very top.
        Banner::show(nullptr, Banner::Type::Message, u"正在重新加载，请稍后。。。"_s);
        time.advance(Banner::kSlideDuration);
        Banner *banner = Banner::visible();
        QVERIFY(banner);
        QCOMPARE(banner->screenView(), window.overlayLayer());
        // Its text starts below the status bar: the banner grows by the bar's height.
        QCOMPARE(banner->frame().height(), inScreen + kit::Window::kStatusBarHeight);
        QCOMPARE(banner->frame().top(), 0.0);
    }

    void hudShowsItsLabelBlocksTheViewAndHides()
    {
        Screen screen;
        auto *button = new QPushButton(u"below"_s, screen.view);
        button->setGeometry(100, 250, 120, 40);
        button->show();
        QSignalSpy clicked(button, &QPushButton::clicked);

        // A constructed HUD is not yet current; current() finds it only after show().
        auto *hud = new ProgressHUD(screen.view);
        hud->setLabelText(u"加载中"_s);
        QVERIFY(!ProgressHUD::current(screen.view));
        // Raised above the button added earlier, so clicks inside the view land on the HUD.
        hud->raise();
        hud->show(true);
        QCOMPARE(ProgressHUD::current(screen.view), hud);
        QCOMPARE(ProgressHUD::current(screen.view)->labelText(), u"加载中"_s);
        // Covering the whole view, the HUD takes the click at the button's centre and the spy
        // stays at 0.
        QCOMPARE(hud->geometry(), screen.view->rect());
        uitest::click(button, QPointF(60, 20));
        QCOMPARE(clicked.size(), 0);

        // hide(true) stops it counting as current at once, but the widget is hidden only after the
        // fade, so the clock passes kFadeDuration first.
        hud->hide(true);
        QVERIFY(!ProgressHUD::current(screen.view));
        screen.time.advance(ProgressHUD::kFadeDuration + 0.05);
        QVERIFY(hud->isHidden());
        uitest::click(button, QPointF(60, 20));
        QCOMPARE(clicked.size(), 1);
        // Made once, it can show again.
        hud->show(false);
        QCOMPARE(ProgressHUD::current(screen.view), hud);
    }

    // A HUD made and shown with its view is often hidden again before any frame shows it (a page
    // that arrives during its fade-in): its label is measured when it is first drawn.
    void hudMeasuresItsLabelWhenFirstDrawn()
    {
        struct CountingMeasurer : kit::FixedAdvanceMeasurer {
            using FixedAdvanceMeasurer::FixedAdvanceMeasurer;
            QSizeF size(const QString &text, const QFont &font, double maxWidth) const override
            {
                ++measured;
                return FixedAdvanceMeasurer::size(text, font, maxWidth);
            }
            mutable int measured = 0;
        };
        auto measurer = std::make_shared<CountingMeasurer>(10, 20);
        Screen screen;
        // Installed before the HUD is made, so its measuring goes through the counting subclass.
        kit::setTextMeasurer(measurer);
        auto *hud = new ProgressHUD(screen.view);
        hud->setLabelText(u"加载中"_s);
        hud->show(false);
        // show() alone measures nothing; the first grab paints and measures the label, and the
        // second paints again without measuring, keeping the count at 1.
        QCOMPARE(measurer->measured, 0);

        screen.window.grab();
        screen.window.grab();
        QCOMPARE(measurer->measured, 1);
        // The box holds the spinner (37 x 37) over the label (30 x 20), 20 from its edges and 4
        // apart: 101 high and as wide, in the middle of the view.
        const auto *spinner = hud->findChild<kit::ActivityIndicator *>();
        QVERIFY(spinner);
        // The box is 20 + 37 + 4 + 20 + 20 = 101 high, centred in 568 it starts at 233.5, and 20
        // lower gives 253.5; horizontally (320 - 37) / 2 = 141.5.
        QCOMPARE(spinner->frame(), QRectF(141.5, 253.5, 37, 37));
    }

    void hudOverAListKeepsTheListStill()
    {
        Screen screen;
        auto *list = new kit::ScrollView(QRectF(0, 0, 320, 568), screen.view);
        list->setContentSize(QSizeF(320, 3000));
        list->show();
        ProgressHUD::show(list, u"加载中"_s, false);
        // A 300-point upward drag would scroll a bare list; an offset still at 0 shows the HUD
        // took it.
        uitest::drag(list, QPointF(160, 400), QPointF(160, 100));
        QCOMPARE(list->contentOffset().y(), 0.0);
    }

    void hideAllRemovesEveryHud()
    {
        Screen screen;
        QPointer<ProgressHUD> first = ProgressHUD::show(screen.view, u"加载中"_s);
        QPointer<ProgressHUD> second = ProgressHUD::show(screen.view, u"加载中"_s);
        // hideAll returns the number it removed; the HUDs are deleted later, so posted
        // DeferredDelete events are flushed before the QPointers are checked.
        QCOMPARE(ProgressHUD::hideAll(screen.view, false), 2);
        QVERIFY(!ProgressHUD::current(screen.view));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(!second);
    }

    void alertButtonIndexes_data()
    {
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QStringList>("byIndex");
        QTest::addColumn<int>("cancelIndex");
        QTest::addColumn<int>("firstOther");
        // The cancel button takes index 0 when there is one and the others follow in order;
        // without cancel, cancelIndex is -1 and the others start at 0, and without others
        // firstOtherButtonIndex is -1.
        QTest::newRow("logout") << u"取消"_s << QStringList{u"退出"_s} << QStringList{u"取消"_s, u"退出"_s} << 0 << 1;
        QTest::newRow("one button") << u"确定"_s << QStringList{} << QStringList{u"确定"_s} << 0 << -1;
        QTest::newRow("update prompt") << u"Next time"_s << QStringList{u"Update"_s, u"Skip this version"_s}
                                       << QStringList{u"Next time"_s, u"Update"_s, u"Skip this version"_s} << 0 << 1;
        QTest::newRow("no cancel") << QString() << QStringList{u"领取任务"_s} << QStringList{u"领取任务"_s} << -1 << 0;
    }

    void alertButtonIndexes()
    {
        QFETCH(QString, cancel);
        QFETCH(QStringList, others);
        QFETCH(QStringList, byIndex);
        QFETCH(int, cancelIndex);
        QFETCH(int, firstOther);
        Screen screen;
        auto *alert = new AlertView(u"提示"_s, u"退出当前账号？"_s, cancel, others);
        QCOMPARE(alert->numberOfButtons(), byIndex.size());
        for (int i = 0; i < byIndex.size(); ++i)
            QCOMPARE(alert->buttonTitleAtIndex(i), byIndex[i]);
        QCOMPARE(alert->cancelButtonIndex(), cancelIndex);
        QCOMPARE(alert->firstOtherButtonIndex(), firstOther);

        QList<int> handled;
        alert->setClickedHandler(&screen.window, [&](int index) { handled << index; });
        alert->show();
        QCOMPARE(AlertView::current(), alert);
        QCOMPARE(alert->window(), &screen.window);
        const int last = byIndex.size() - 1;
        // Clicking the last index calls the handler once and dismisses the alert, so current() is
        // empty at once.
        alert->clickButton(last);
        QCOMPARE(handled, QList<int>{last});
        QVERIFY(!AlertView::current());
        screen.time.advance(0.5);
        // After 0.5 s the alert is gone, and a second click on the same index must not reach the
        // handler again.
        alert->clickButton(last); // gone: nothing more
        QCOMPARE(handled.size(), 1);
    }

    void alertFitsItsScreen_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("others");
        QTest::newRow("long release notes, three buttons")
            << u"发现新版本: v1.10"_s << u"更新说明:\n"_s + u"修复若干问题。"_s.repeated(300) << QStringList{u"立即更新"_s, u"下次再说"_s};
        QTest::newRow("long title, two buttons") << u"发现新版本: v"_s + QString(1000, u'9') << u"更新说明:\n"_s
                                                 << QStringList{u"立即更新"_s};
        QTest::newRow("a run without spaces") << u"提示"_s << QString(20000, u'x') << QStringList{u"立即更新"_s};
    }

    // However long the texts, the buttons stay on the screen and the texts scroll above them.
    void alertFitsItsScreen()
    {
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QStringList, others);
        Screen screen;
        auto *alert = new AlertView(title, message, u"跳过此版本"_s, others);
        alert->show();
        screen.time.advance(0.3);
        const QRect window(0, 0, 320, 568);
        const auto buttons = alert->findChildren<QAbstractButton *>();
        // The cancel button plus the others: one more than the others list.
        QCOMPARE(buttons.size(), others.size() + 1);
        for (QAbstractButton *button : buttons) {
            // Each button's rectangle, mapped into window coordinates, must lie wholly inside 320
            // x 568.
            const QRect place(button->mapTo(&screen.window, QPoint(0, 0)), button->size());
            QVERIFY2(window.contains(place), qPrintable(button->text()));
        }
        // The text's scroll view is found by object name; content taller than the view and a
        // positive maximum offset show the text scrolls instead of pushing the buttons off.
        auto *text = alert->findChild<kit::ScrollView *>(u"kit.AlertView.text"_s);
        QVERIFY(text);
        QVERIFY(text->contentSize().height() > text->height());
        QVERIFY(text->maximumContentOffset().y() > 0);
        // Dismissing and advancing lets the alert close before the Screen is destroyed.
        alert->clickButton(0);
        screen.time.advance(0.5);
    }

    void bannerStaysWithinItsScreen()
    {
        Screen screen;
        Banner::show(screen.view, Banner::Type::Error, QString(20000, u'x'), u"获取数据异常"_s.repeated(2000));
        screen.time.advance(Banner::kSlideDuration);
        Banner *banner = Banner::visible(screen.view);
        QVERIFY(banner);
        QCOMPARE(banner->title().size(), 20000);
        // 0.4 of 568 is 227.2; the banner keeps the whole 20,000-character title, yet its frame
        // must not grow past that.
        QVERIFY2(banner->frame().height() <= 568 * 0.4, qPrintable(QString::number(banner->frame().height())));
    }

    void alertButtonsAnswerTheMouse()
    {
        Screen screen;
        QPointer<AlertView> alert = new AlertView(u"提示"_s, u"视频获取失败"_s, u"取消"_s, {u"退出"_s});
        QSignalSpy clicked(alert.data(), &AlertView::clickedButtonAtIndex);
        alert->show();
        screen.time.advance(0.3);
        // Two buttons side by side: cancel left, the other right.
        auto buttons = alert->findChildren<QAbstractButton *>();
        QCOMPARE(buttons.size(), 2);
        // The order of findChildren is not taken as layout order; the button with the larger x is
        // picked.
        QAbstractButton *right = buttons[0]->geometry().x() > buttons[1]->geometry().x() ? buttons[0] : buttons[1];
        QCOMPARE(right->text(), u"退出"_s);
        uitest::click(right, QPointF(right->width() / 2.0, right->height() / 2.0));
        QCOMPARE(clicked.size(), 1);
        // Cancel takes index 0, so the right-hand button reports index 1.
        QCOMPARE(clicked.first().first().toInt(), 1);
        screen.time.advance(0.5);
        // Once dismissed the alert is deleted later; flushing DeferredDelete after the fade
        // empties the QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alert);
    }

    void actionSheetButtonIndexes_data()
    {
        QTest::addColumn<QString>("destructive");
        QTest::addColumn<QStringList>("byIndex");
        QTest::addColumn<int>("cancelIndex");
        QTest::addColumn<int>("destructiveIndex");
        // Unlike an alert, a sheet lists cancel last: index 3 after three others, or 4 when a
        // destructive title takes index 0.
        QTest::newRow("mall more menu") << QString()
                                        << QStringList{u"回到首页"_s, u"给Kavel好评"_s, u"联系客服"_s, u"取消"_s} << 3 << -1;
        QTest::newRow("with destructive") << u"删除"_s
                                          << QStringList{u"删除"_s, u"回到首页"_s, u"给Kavel好评"_s, u"联系客服"_s, u"取消"_s}
                                          << 4 << 0;
    }

    void actionSheetButtonIndexes()
    {
        QFETCH(QString, destructive);
        QFETCH(QStringList, byIndex);
        QFETCH(int, cancelIndex);
        QFETCH(int, destructiveIndex);
        Screen screen;
        auto *sheet = new ActionSheet(QString(), u"取消"_s, destructive, {u"回到首页"_s, u"给Kavel好评"_s, u"联系客服"_s});
        sheet->setActionSheetStyle(ActionSheet::Style::BlackTranslucent);
        for (int i = 0; i < byIndex.size(); ++i)
            QCOMPARE(sheet->buttonTitleAtIndex(i), byIndex[i]);
        QCOMPARE(sheet->cancelButtonIndex(), cancelIndex);
        QCOMPARE(sheet->destructiveButtonIndex(), destructiveIndex);
        QSignalSpy clicked(sheet, &ActionSheet::clickedButtonAtIndex);
        sheet->showInView(screen.view);
        QCOMPARE(ActionSheet::current(), sheet);
        // Showing a sheet does not make it the current alert.
        QVERIFY(!AlertView::current());
        sheet->clickButton(cancelIndex);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first().first().toInt(), cancelIndex);
        // Clicking cancel reports its own index and dismisses the sheet without any clock advance.
        QVERIFY(!ActionSheet::current());
    }
};

KAVEL_TEST(OverlaysTest)
#include "tst_overlays.moc"
