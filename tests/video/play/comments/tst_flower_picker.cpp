/*
 * Drives the flower-sending picker in a 320 by 568 test window on virtual time, and checks its
 * choices, its coloured count, its slide in and out, and the counts its confirm handler receives.
 * setFlowers stores the user's count as a cookie and has UserInfo reload its cookies, and the
 * picker then shows that count. Picker builds the window, the root controller and the picker, and
 * records every confirmed count. Its show sets the count, re-attaches the view after a dismissal
 * and runs the slide-in to its end. Each test that needs the picker builds its own Picker.
 */
#include "support/TestSupport.h"

#include "kit/core/Clock.h"
#include "kit/core/Settings.h"
#include "kit/screens/Window.h"
#include "kit/store/CookieStore.h"
#include "kit/view/Colors.h"
#include "kit/view/Fonts.h"
#include "user/UserInfo.h"
#include "video/play/SendFlowerAlertViewController.h"

#include <QNetworkCookie>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The user's flower count as the session cookie "f" of the mobile host brings it.
void setFlowers(const QString &count)
{
    // The value is the count as text. The domain is only the host part of the mobile host's URL
    // and the path is the root. The reload comes after storing the cookie, and the last part of
    // confirmAndCancel shows a count set this way reaching a picker that is already open.
    QNetworkCookie cookie("f", count.toUtf8());
    cookie.setDomain(QUrl(kit::Settings::instance().host(kit::Settings::HostRole::Mobile)).host());
    cookie.setPath(u"/"_s);
    kit::CookieStore::shared().setCookie(cookie);
    UserInfo::sharedInfo().updateUserCookies();
}

// Gives the titles of buttons 1 to 4 only. Button 5 is the all-flowers choice, and its title is
// not compared.
QStringList titles(SendFlowerAlertViewController *picker)
{
    QStringList out;
    for (int i = 1; i <= 4; ++i)
        out << picker->flowerButton(i)->title();
    return out;
}

// Gives one character per button 1 to 5, '1' if enabled and '0' if not. With 9 flowers it reads
// "11001": buttons 1 and 5 are on, and 10 and 15 are off.
QString enabled(SendFlowerAlertViewController *picker)
{
    QString out;
    for (int i = 1; i <= 5; ++i)
        out += picker->flowerButton(i)->isEnabled() ? u'1' : u'0';
    return out;
}

// Compares the pixels of the Normal-state background image with an image made from the colour,
// because the button holds an image and not a colour.
bool showsBackground(kit::Button *button, const QColor &colour)
{
    return button->backgroundImage(kit::ControlState::Normal).toImage() == kit::imageFromColor(colour).toImage();
}

// Members are built in declaration order, so FreshStart and VirtualTime exist before the window
// and the picker. The window is 568 high: a shown panel rests its bottom on that edge, and a
// dismissed panel ends with its top there.
struct Picker {
    test::FreshStart fresh;
    test::VirtualTime time;
    kit::Window window{QSize(320, 568)};
    kit::ViewController *root = new kit::ViewController;
    SendFlowerAlertViewController *picker = new SendFlowerAlertViewController(root);
    // Holds every count passed to confirmHandler, in order. It stays empty after a cancel or a
    // background tap.
    QList<int> confirmed;

    Picker()
    {
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        picker->confirmHandler = [this](int count) { confirmed << count; };
        picker->view()->setFrame(root->view()->bounds());
        root->view()->addSubview(picker->view());
        picker->view()->show();
    }

    void show(const QString &flowers)
    {
        setFlowers(flowers);
        // Confirming or dismissing takes the view out of its parent, so a later show puts it back
        // before it shows the alert again.
        if (!picker->view()->parentWidget()) {
            root->view()->addSubview(picker->view());
            picker->view()->show();
        }
        picker->showAlertView();
        // Runs the slide-in to its end, so the buttons are enabled and settled before a test
        // checks them.
        time.advance(SendFlowerAlertViewController::kSlideDuration);
    }
};

} // namespace

class FlowerPickerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void choices_data()
    {
        QTest::addColumn<int>("flowers");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("enabled");
        const QStringList small{u"1"_s, u"5"_s, u"10"_s, u"15"_s};
        // Below 20 flowers the titles stay 1, 5, 10 and 15, and a button is enabled once the count
        // reaches its title. Buttons 1 and 5 stay enabled even at 0.
        QTest::newRow("0") << 0 << small << u"10001"_s;
        QTest::newRow("4") << 4 << small << u"10001"_s;
        QTest::newRow("5") << 5 << small << u"11001"_s;
        QTest::newRow("9") << 9 << small << u"11001"_s;
        QTest::newRow("10") << 10 << small << u"11101"_s;
        QTest::newRow("14") << 14 << small << u"11101"_s;
        QTest::newRow("15") << 15 << small << u"11111"_s;
        QTest::newRow("19") << 19 << small << u"11111"_s;
        // From 20 the titles scale with the count. They step by 5 up to 39 and by 10 from 40 to
        // 79. At 80 and at 1000 each step is a quarter of the count.
        QTest::newRow("20") << 20 << QStringList{u"5"_s, u"10"_s, u"15"_s, u"20"_s} << u"11111"_s;
        QTest::newRow("39") << 39 << QStringList{u"5"_s, u"10"_s, u"15"_s, u"20"_s} << u"11111"_s;
        QTest::newRow("40") << 40 << QStringList{u"10"_s, u"20"_s, u"30"_s, u"40"_s} << u"11111"_s;
        QTest::newRow("49") << 49 << QStringList{u"10"_s, u"20"_s, u"30"_s, u"40"_s} << u"11111"_s;
        QTest::newRow("50") << 50 << QStringList{u"10"_s, u"20"_s, u"30"_s, u"40"_s} << u"11111"_s;
        QTest::newRow("79") << 79 << QStringList{u"10"_s, u"20"_s, u"30"_s, u"40"_s} << u"11111"_s;
        QTest::newRow("80") << 80 << QStringList{u"20"_s, u"40"_s, u"60"_s, u"80"_s} << u"11111"_s;
        QTest::newRow("1000") << 1000 << QStringList{u"250"_s, u"500"_s, u"750"_s, u"1000"_s} << u"11111"_s;
    }

    void choices()
    {
        QFETCH(int, flowers);
        QFETCH(QStringList, titles);
        QFETCH(QString, enabled);
        Picker stage;
        stage.show(QString::number(flowers));
        QCOMPARE(::titles(stage.picker), titles);
        QCOMPARE(::enabled(stage.picker), enabled);
        // The label shows the same count that was set through the cookie.
        QCOMPARE(stage.picker->flowerCountLabel()->attributedText().text(), u"你拥有 %1 朵鲜花"_s.arg(flowers));
    }

    void theCountIsColoured()
    {
        const kit::AttributedString text = SendFlowerAlertViewController::flowerCountText(125);
        QCOMPARE(text.text(), u"你拥有 125 朵鲜花"_s);
        // Only units 4 to 6, which are the digits of 125 after three characters and a space, carry
        // a colour. The words around them have none.
        for (int i = 0; i < text.length(); ++i)
            QCOMPARE(text.colorAt(i).has_value(), i >= 4 && i < 7);
        QCOMPARE(*text.colorAt(4), QColor(222, 117, 24));
        QCOMPARE(*text.fontAt(0), kit::systemFont(18));
    }

    void thePanelSlidesUpAndAway()
    {
        Picker stage;
        // The constructor already attached the view, so the alert is shown directly, and the
        // slide-in is left unfinished for the steps below.
        setFlowers(u"25"_s);
        stage.picker->showAlertView();
        kit::Button *background = stage.picker->backgroundTapButton();
        // No dismissing while it slides in.
        stage.time.advance(0.2);
        QVERIFY(!background->isEnabled());
        background->fireTouchUpInside();
        stage.time.advance(0.05);
        QVERIFY(background->isEnabled());
        QCOMPARE(stage.picker->alertView()->frame().bottom(), 568.0);
        QVERIFY(stage.picker->view()->parentWidget());

        // A tap after the panel settles slides it down until its top meets 568. It also disables
        // the background again, removes the view and confirms nothing.
        background->fireTouchUpInside();
        stage.time.advance(SendFlowerAlertViewController::kSlideDuration);
        QCOMPARE(stage.picker->alertView()->frame().top(), 568.0);
        QVERIFY(!background->isEnabled());
        QVERIFY(!stage.picker->view()->parentWidget());
        QVERIFY(stage.confirmed.isEmpty());
    }

    void confirmAndCancel()
    {
        Picker stage;
        stage.show(u"25"_s);
        // Right after show, button 1 is selected: pale yellow background and orange title.
        kit::Button *first = stage.picker->flowerButton(1);
        kit::Button *third = stage.picker->flowerButton(3);
        QCOMPARE(stage.picker->lastButton(), first);
        QVERIFY(showsBackground(first, QColor(255, 253, 223)));
        QCOMPARE(first->titleColor(), QColor(254, 160, 9));

        // Choosing button 3 moves the selection, and button 1 goes back to a grey background with
        // a dark title.
        third->fireTouchUpInside();
        QCOMPARE(stage.picker->lastButton(), third);
        QVERIFY(showsBackground(third, QColor(255, 253, 223)));
        QVERIFY(showsBackground(first, QColor(214, 214, 214)));
        QCOMPARE(first->titleColor(), QColor(68, 68, 68));
        stage.picker->confirmButton()->fireTouchUpInside();
        // A second tap while it leaves sends nothing more.
        stage.picker->confirmButton()->fireTouchUpInside();
        stage.time.advance(SendFlowerAlertViewController::kSlideDuration);
        // Confirm was tapped twice, yet only one count, 15 (the third button's title), arrives.
        QCOMPARE(stage.confirmed, QList<int>{15});
        QVERIFY(!stage.picker->view()->parentWidget());

        // Shown again: button 1 is chosen again.
        stage.show(u"25"_s);
        QCOMPARE(stage.picker->lastButton(), first);
        // Button 3 is grey again, because show resets the selection to button 1.
        QVERIFY(showsBackground(third, QColor(214, 214, 214)));
        stage.picker->cancelButton()->fireTouchUpInside();
        stage.time.advance(SendFlowerAlertViewController::kSlideDuration);
        // Cancel sends nothing, so the list still holds only the first confirm.
        QCOMPARE(stage.confirmed, QList<int>{15});

        // All flowers: the count at the moment of confirming.
        stage.show(u"25"_s);
        stage.picker->flowerButton(5)->fireTouchUpInside();
        // The count changes to 23 after button 5 is chosen and before confirm, so 23 is sent and
        // not the 25 shown.
        setFlowers(u"23"_s);
        stage.picker->confirmButton()->fireTouchUpInside();
        QCOMPARE(stage.confirmed, (QList<int>{15, 23}));
    }
};

KAVEL_TEST(FlowerPickerTest)
#include "tst_flower_picker.moc"
