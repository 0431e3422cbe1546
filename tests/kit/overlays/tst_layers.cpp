#include "support/TestSupport.h"
#include "support/UiTestInput.h"

#include "kit/overlays/ActionSheet.h"
#include "kit/overlays/AlertView.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/screens/ViewController.h"
#include "kit/screens/Window.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A tab as the shell builds one: the window's root screen holds the tab's screen and, stacked over
// it, a floating green button (the get-coins button over a tab).
struct TabWithFloatingButton {
    test::VirtualTime time;
    kit::Window window{QSize(320, 568)};
    kit::ViewController *root = new kit::ViewController;
    kit::View *screen = nullptr;
    QPushButton *floating = nullptr;

    TabWithFloatingButton()
    {
        window.setRootViewController(root);
        screen = new kit::View(QRectF(0, 20, 320, 499));
        screen->setBackgroundColor(Qt::white);
        root->view()->addSubview(screen);
        floating = new QPushButton(root->view());
        floating->setGeometry(3, 368, 122, 52);
        floating->setStyleSheet(u"background: #00A000; border: none"_s);
        floating->show();
        floating->raise();
        window.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        time.advance(0.1);
    }

    QColor shownAtFloating() { return window.snapshotImage().pixelColor(60, 394); }
};

} // namespace

// Pop-ups and the HUD lie over everything of the screens below them, a view that floats over a
// screen included: it takes no touch meanwhile, and the pop-ups' dimming darkens it too.
class LayersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void popUpsCoverAFloatingView_data()
    {
        QTest::addColumn<QString>("popUp");
        QTest::addColumn<QColor>("floatingShows");
        // Black at 40 % over the button's green.
        QTest::newRow("alert") << u"alert"_s << QColor(0, 96, 0);
        QTest::newRow("action sheet") << u"sheet"_s << QColor(0, 96, 0);
        // The HUD draws its box only: the button shows as it is, but takes no touch.
        QTest::newRow("HUD") << u"hud"_s << QColor(0, 160, 0);
    }

    void popUpsCoverAFloatingView()
    {
        QFETCH(QString, popUp);
        QFETCH(QColor, floatingShows);
        TabWithFloatingButton tab;
        QSignalSpy tapped(tab.floating, &QPushButton::clicked);
        QCOMPARE(tab.shownAtFloating(), QColor(0, 160, 0));

        QPointer<kit::ButtonPopup> popup;
        kit::ProgressHUD *hud = nullptr;
        if (popUp == u"alert"_s) {
            auto *alert = new kit::AlertView(u"提示"_s, u"视频获取失败"_s, u"确定"_s);
            alert->show();
            popup = alert;
        } else if (popUp == u"sheet"_s) {
            auto *sheet = new kit::ActionSheet(QString(), u"取消"_s, QString(), {u"回到首页"_s});
            sheet->showInView(tab.screen);
            popup = sheet;
        } else {
            hud = kit::ProgressHUD::show(tab.screen, u"加载中"_s);
        }
        tab.time.advance(0.5);

        uitest::click(tab.floating, QPointF(61, 26));
        QCOMPARE(tapped.size(), 0);
        QCOMPARE(tab.shownAtFloating(), floatingShows);

        // Gone, it lets the button be tapped again.
        if (popup)
            popup->dismissWithClickedButtonIndex(0, false);
        if (hud)
            hud->hide(false);
        tab.time.advance(0.5);
        uitest::click(tab.floating, QPointF(61, 26));
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(tab.shownAtFloating(), QColor(0, 160, 0));
    }

    // A screen presented over the tab, and its own pop-ups, lie over the tab's HUD.
    void aHudCoversNothingOfALaterScreen()
    {
        TabWithFloatingButton tab;
        kit::ProgressHUD::show(tab.screen, u"加载中"_s, false);
        auto *later = new kit::View(QRectF(0, 0, 320, 568));
        tab.window.addPresentedView(later);
        auto *button = new QPushButton(later);
        button->setGeometry(3, 460, 122, 52);
        button->show();
        QSignalSpy tapped(button, &QPushButton::clicked);
        uitest::click(button, QPointF(61, 26));
        QCOMPARE(tapped.size(), 1);
    }
};

KAVEL_TEST(LayersTest)
#include "tst_layers.moc"
