/*
 * Tests the appeal form and the coin panel. AppealStage presents the form inside a
 * CustomNavViewController and waits for its config load, after which the form lays out one button
 * for each open network. submit taps the send button, waits for the request, then reads the alert
 * it raised and dismisses it. config builds a config reply with one status-0 network followed by a
 * given number of open ones, so the layout rows can check the button frames against that count.
 * The panel tests feed points through WapsSDK and the notification center and check the label and
 * the convert button.
 */
#include "PointsFixture.h"

#include "kit/core/NotificationCenter.h"
#include "kit/services/WapsSDK.h"
#include "points/AppealViewController.h"
#include "points/ConvertCoinViewController.h"

using namespace pointstest;

namespace {

// The appeal form as the drawer opens it: presented in a wrapper, its networks in.
struct AppealStage : Stage {
    // A guarded pointer, because the form can be gone once a failed config makes it leave;
    // openForm's wait allows for that.
    QPointer<AppealViewController> form;

    bool openForm()
    {
        form = kit::Storyboard::main().instantiateAs<AppealViewController>(scenes::AppealViewController);
        // Returns false at once when the scene could not be built, before anything is presented.
        if (!form)
            return false;
        nav->presentViewController(new CustomNavViewController(form), true);
        // The first advance lets the presentation finish and the config load start before the wait
        // on isLoading begins.
        time.advance(1);
        const bool idle = QTest::qWaitFor([this] { return !form || !form->isLoading(); }, 5000);
        time.advance(0.5);
        return idle;
    }

    QString submit()
    {
        form->SubmitBtn()->fireTouchUpInside();
        // A request still pending after five seconds returns this marker, so the comparison in the
        // test names the cause instead of showing a missing alert.
        if (!QTest::qWaitFor([this] { return !form->isLoading(); }, 5000))
            return u"still sending"_s;
        time.advance(0.5);
        kit::AlertView *alert = kit::AlertView::current();
        // An empty result means no alert came up.
        if (!alert)
            return QString();
        // Title, message and first button title are joined by slashes, which is the form the data
        // rows give for the expected alert.
        const QString shown = alert->title() + u'/' + alert->message() + u'/' + alert->buttonTitleAtIndex(0);
        // The alert is dismissed without animation and time is advanced, so it is gone before the
        // next step or check.
        alert->dismissWithClickedButtonIndex(0, false);
        time.advance(1);
        return shown;
    }

    QList<kit::Button *> networkButtons() const
    {
        // Takes only the direct children of the button view, in child order; the frame comparison
        // and the index lookups rely on that order.
        return form->buttonView()->findChildren<kit::Button *>(Qt::FindDirectChildrenOnly);
    }
};

// The youmi entry with status 0 gets no button, as the "none" row shows. It is followed by `open`
// waps entries with status 1, named by index, so open = 2 lists youmi and then the waps entries 0
// and 1.
QByteArray config(int open)
{
    QByteArray third = R"({"adname": "youmi", "name": "关", "task": 5, "status": 0})";
    for (int i = 0; i < open; ++i)
        third += R"(, {"adname": "waps", "name": "墙)" + QByteArray::number(i) + R"(", "task": 5, "status": 1})";
    return R"({"ios": {"third": [)" + third + "]}}";
}

// This is the same script path as the gift list; the complaint request is told apart by its action
// query value.
const QString kComplaintPath = u"/mobile/apps/jifen.php"_s;

} // namespace

class AppealTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void networkButtonsLayOutTheForm_data()
    {
        // The frames form two columns. Each button is 155 by 30, x alternates between 5 and 155,
        // and y starts at 10 and steps by 40 for each pair. The button view is 10 high plus 40 for
        // each row of buttons, so none gives 10, one gives 50, and five buttons in three rows give
        // 10 + 3 × 40 = 130.
        QTest::addColumn<int>("open");
        QTest::addColumn<QList<QRectF>>("frames");
        QTest::addColumn<double>("height");
        QTest::newRow("none") << 0 << QList<QRectF>{} << 10.0;
        QTest::newRow("one") << 1 << QList<QRectF>{{5, 10, 155, 30}} << 50.0;
        QTest::newRow("five") << 5
                              << QList<QRectF>{{5, 10, 155, 30}, {155, 10, 155, 30}, {5, 50, 155, 30},
                                               {155, 50, 155, 30}, {5, 90, 155, 30}}
                              << 130.0;
    }

    void networkButtonsLayOutTheForm()
    {
        QFETCH(int, open);
        QFETCH(QList<QRectF>, frames);
        QFETCH(double, height);
        AppealStage stage;
        stage.site.respond(kConfigPath, config(open), "text/html");
        QVERIFY(stage.openForm());
        QList<QRectF> shown;
        for (kit::Button *button : stage.networkButtons())
            shown << button->frame();
        QCOMPARE(shown, frames);
        QCOMPARE(stage.form->buttonView()->frame().height(), height);
        // The text view starts 5 below the button view and reaches the bottom of the form's view,
        // so it takes whatever height the buttons leave.
        QCOMPARE(stage.form->textView()->frame().y(), stage.form->buttonView()->frame().bottom() + 5);
        QCOMPARE(stage.form->textView()->frame().bottom(), stage.form->view()->frame().height());
    }

    void theFormFilesAComplaint_data()
    {
        QTest::addColumn<int>("network"); // -1: none chosen
        QTest::addColumn<QString>("app");
        QTest::addColumn<QByteArray>("reply"); // empty: the site's own; "fail": a failed request
        QTest::addColumn<QString>("alert");
        // fieldAfter is what the app field holds afterwards: cleared after a success, and left as
        // typed when the form's own check or the request fails.
        QTest::addColumn<QString>("fieldAfter");
        QTest::newRow("no network, a name") << -1 << u"卡维尔视频"_s << QByteArray() << u"提示/请选择没有豆豆的坏蛋/确定"_s
                                            << u"卡维尔视频"_s;
        QTest::newRow("a network, no name") << 1 << QString() << QByteArray() << u"提示/请填写没有豆豆的应用/确定"_s
                                            << QString();
        // A name of blanks is not empty, so it passes the form's check, is sent and is accepted.
        QTest::newRow("blanks pass") << 1 << u"  "_s << QByteArray() << u"提示/提交成功，我们会尽快处理！/确定"_s
                                     << QString();
        QTest::newRow("accepted") << 2 << u"王者&荣耀 1"_s << QByteArray() << u"提示/提交成功，我们会尽快处理！/确定"_s
                                  << QString();
        // A nonzero code, a reply without any code, and a failed request all end in the same
        // failure alert.
        QTest::newRow("refused") << 2 << u"卡维尔视频"_s << QByteArray(R"({"code": 3})")
                                 << u"提示/提交失败，请重新再试试吧！/确定"_s << u"卡维尔视频"_s;
        QTest::newRow("no code is no success") << 2 << u"卡维尔视频"_s << QByteArray(R"({"msg": "?"})")
                                               << u"提示/提交失败，请重新再试试吧！/确定"_s << u"卡维尔视频"_s;
        QTest::newRow("failed") << 2 << u"卡维尔视频"_s << QByteArray("fail")
                                << u"提示/提交失败，请重新再试试吧！/确定"_s << u"卡维尔视频"_s;
    }

    void theFormFilesAComplaint()
    {
        QFETCH(int, network);
        QFETCH(QString, app);
        QFETCH(QByteArray, reply);
        QFETCH(QString, alert);
        QFETCH(QString, fieldAfter);
        AppealStage stage;
        QVERIFY(stage.openForm());
        // When no reply is set, the test site answers the complaint with its own reply, which
        // these rows expect to succeed.
        if (reply == "fail")
            stage.site.failWith(kComplaintPath, 500);
        else if (!reply.isEmpty())
            stage.site.respond(kComplaintPath, reply, "text/html");
        if (network >= 0) {
            const auto buttons = stage.networkButtons();
            QVERIFY2(network < buttons.size(),
                     qPrintable(u"the form shows %1 network buttons, none at %2"_s.arg(buttons.size()).arg(network)));
            buttons.at(network)->fireTouchUpInside();
        }
        stage.form->appTextField()->setText(app);
        // Cleared after the form's own load, so requestCount below counts only what submit sent.
        stage.site.clearRequests();

        QCOMPARE(stage.submit(), alert);
        QCOMPARE(stage.form->appTextField()->text(), fieldAfter);
        QVERIFY(!stage.form->HUD()->isShown());
        // Mirrors the form's checks: without a chosen network, or with an empty name, nothing is
        // sent and the alert comes from the form alone.
        const bool sent = network >= 0 && !app.isEmpty();
        QCOMPARE(stage.site.requestCount(kComplaintPath), sent ? 1 : 0);
        if (!sent)
            return;
        const test::SiteRequest request = stage.site.requests(kComplaintPath).first();
        QCOMPARE(request.method, u"POST"_s);
        QCOMPARE(request.queryValue(u"action"_s), u"complaint"_s);
        QCOMPARE(request.formValue(u"appType"_s), u"ios"_s);
        QCOMPARE(request.formValue(u"appId"_s), u"1"_s);
        QCOMPARE(request.formValue(u"udid"_s), kDevice);
        QCOMPARE(request.formValue(u"content"_s), app);
        QVERIFY2(network < stage.form->titleArr().size(), "the form lists fewer networks than it shows");
        // The third field must be the adname at the chosen index of titleArr, so the button order
        // has to follow titleArr's order.
        QCOMPARE(request.formValue(u"third"_s), stage.form->titleArr().at(network).toMap().value(u"adname"_s).toString());
        // The chosen network stays chosen.
        QCOMPARE(stage.form->selectBtn(), stage.networkButtons().at(network));
        QVERIFY(stage.form->selectBtn()->isSelected());
    }

    void choosingANetworkMovesTheChoice()
    {
        AppealStage stage;
        QVERIFY(stage.openForm());
        const QList<kit::Button *> buttons = stage.networkButtons();
        // With no config reply set, the test site's own config gives eight networks.
        QCOMPARE(buttons.size(), 8);
        QCOMPARE(buttons.first()->title(), u"彩虹任务墙"_s);
        buttons.at(0)->fireTouchUpInside();
        // A second choice deselects the first, so only one network is selected at a time. The
        // selected one gets the blue title colour and the others keep a white background.
        buttons.at(3)->fireTouchUpInside();
        QVERIFY(!buttons.at(0)->isSelected());
        QVERIFY(buttons.at(3)->isSelected());
        QCOMPARE(buttons.at(3)->titleColor(kit::ControlState::Selected), QColor(15, 108, 252));
        QCOMPARE(buttons.at(0)->backgroundColor(), QColor(Qt::white));
        stage.form->appTextField()->setText(u"卡维尔视频"_s);
        // The snapshot of the filled form is only checked for being written.
        QVERIFY(!stage.snapshot(u"appeal.png"_s).isEmpty());
    }

    void withoutItsNetworksTheFormLeaves()
    {
        AppealStage stage;
        stage.site.failWith(kConfigPath, 500);
        // openForm's result is ignored, because the form leaves on the failed config and may
        // already be gone.
        stage.openForm();
        stage.time.advance(1);
        QVERIFY(!stage.nav->presentedViewController());
        QVERIFY(kit::AlertView::current());
        QCOMPARE(kit::AlertView::current()->message(), u"网络请求异常"_s);
    }

    void pointsPanelShowsTheWallsBalance()
    {
        Stage stage;
        // Set before the panel exists. The panel picks the value up after half a second of virtual
        // time, so it shows zero first.
        kit::WapsSDK::setPointsForTesting(1234);
        auto *panel = kit::Storyboard::main().instantiateAs<ConvertCoinViewController>(scenes::ConvertCoinViewController);
        QVERIFY(panel);
        // The scoped pointer owns the panel, which is never put on screen, and deletes it at the
        // end of the test.
        const QScopedPointer<ConvertCoinViewController> owner(panel);
        const kit::AttributedString zero = panel->coinsCountLabel()->attributedText();
        QCOMPARE(zero.text(), u"你目前拥有0个Kavel币"_s);
        // Colours are checked by character index. The first five characters come before the
        // number, so in the zero text index 5 is the digit and index 6 follows it. With 1234 the
        // digits sit at 5 to 8, so indexes 4 and 9 fall on the surrounding text.
        QCOMPARE(zero.colorAt(5), QColor(254, 219, 154));
        QCOMPARE(zero.colorAt(6), QColor(254, 182, 67));
        stage.time.advance(0.5);
        QCOMPARE(panel->pointsValue(), 1234);
        const kit::AttributedString text = panel->coinsCountLabel()->attributedText();
        QCOMPARE(text.text(), u"你目前拥有1234个Kavel币"_s);
        QCOMPARE(text.colorAt(4), QColor(254, 182, 67));
        QCOMPARE(text.colorAt(5), QColor(254, 219, 154));
        QCOMPARE(text.colorAt(8), QColor(254, 219, 154));
        QCOMPARE(text.colorAt(9), QColor(254, 182, 67));
        QCOMPARE(text.paragraphStyle().paragraphSpacing, 8.0);
        QCOMPARE(text.paragraphStyle().lineSpacing, 3.0);

        // Out of sight and warned about memory, it still hears the balance.
        kit::ViewController::simulateMemoryWarning();
        // The points entry of the notification's map becomes pointsValue at once, with no time
        // advanced.
        kit::NotificationCenter::defaultCenter().post(kit::WapsSDK::pointsNotification(), nullptr, {{u"points"_s, 7}});
        QCOMPARE(panel->pointsValue(), 7);
    }

    void pointsPanelButton()
    {
        Stage stage;
        // Shown on the screen beneath, as a scene that holds it would.
        ConvertCoinViewController panel;
        stage.beneath->view()->addSubview(panel.view());
        panel.view()->show();
        stage.time.advance(0.5);
        QCOMPARE(panel.pointsValue(), 0);
        // With zero points, the tap shows exactly one error banner lasting 2.0 seconds on the root
        // controller's view.
        panel.convertCoinButton()->fireTouchUpInside();
        const auto records = kit::Banner::shownRecords();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().title, u"暂无Kavel币，继续下载或稍后再刷新"_s);
        QCOMPARE(records.first().type, kit::Banner::Type::Error);
        QCOMPARE(records.first().duration, 2.0);
        QCOMPARE(records.first().screenView.data(), stage.window.rootViewController()->view());

        // With points and nobody signed in: the login, the panel hidden until it closes.
        kit::NotificationCenter::defaultCenter().post(kit::WapsSDK::pointsNotification(), nullptr, {{u"points"_s, 9}});
        panel.convertCoinButton()->fireTouchUpInside();
        stage.time.advance(1);
        QVERIFY(panel.view()->isHidden());
        auto *wrapper = qobject_cast<kit::NavigationController *>(stage.nav->presentedViewController());
        QVERIFY(wrapper);
        // Leaving the login without signing in still brings the panel back into view.
        dynamic_cast<FakeLogin *>(wrapper->topViewController())->leave();
        stage.time.advance(1);
        QVERIFY(!panel.view()->isHidden());
    }
};

KAVEL_TEST(AppealTest)
#include "tst_appeal.moc"
