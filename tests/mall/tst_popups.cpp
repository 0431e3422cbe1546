/*
 * Checks the mall's two pop-ups on their own, without the mall screen. It covers the dialog's
 * bounce-in and its place on the window's overlay layer, the message pop-up switching between its
 * card panel and its text panel, and which canClick values enable the card's link. Stage supplies
 * the window and virtual time; the link test builds no stage and never shows the pop-up.
 */
#include "MallFixture.h"

#include "kit/view/Animation.h"

using namespace malltest;

Q_DECLARE_METATYPE(QVariant)

namespace {

// For a transform that only scales, m11 is the scale factor, and that is all the bounce checks
// here need.
double scaleOf(const kit::View *view)
{
    return view->transform().m11();
}

} // namespace

class PopupsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogBouncesInOverEverything()
    {
        Stage stage;
        // The dialog is made without a parent, so the test deletes it at the end.
        auto *dialog = kit::Storyboard::main().instantiateAs<KXMallDialogViewController>(scenes::KXMallDialogViewController);
        QVERIFY(dialog);
        QCOMPARE(dialog->alertContentView()->cornerRadius(), 5.0);
        QCOMPARE(dialog->doExchangeButton()->cornerRadius(), 4.0);
        QCOMPARE(dialog->cancelButton()->cornerRadius(), 4.0);
        const QSizeF size = dialog->alertContentView()->frame().size();

        dialog->dismiss(); // not shown: nothing happens
        dialog->showInView(&stage.window);
        // Showing attaches the dialog's view to the overlay layer as its last child, at the
        // window's full size.
        QCOMPARE(dialog->view()->parentWidget(), stage.window.overlayLayer());
        QCOMPARE(stage.window.overlayLayer()->children().last(), dialog->view());
        QCOMPARE(dialog->view()->frame().size(), QSizeF(stage.window.size()));
        // From 0.6 the panel grows to 1.1 over 0.2 s, shrinks to 0.9 over 0.1 s and settles at its
        // own size over 0.1 s (a transform reads back its target); shown twice in a row and shown
        // again in the middle of a bounce it still ends exactly at its own size.
        QCOMPARE(scaleOf(dialog->alertContentView()), 1.1);
        // Just past the 0.2 s growth, the transform reads back the next target, 0.9.
        stage.time.advance(0.21);
        QCOMPARE(scaleOf(dialog->alertContentView()), 0.9);
        stage.time.advance(0.1);
        QCOMPARE(scaleOf(dialog->alertContentView()), 1.0);
        stage.time.advance(1);
        QCOMPARE(dialog->alertContentView()->transform(), QTransform());
        // Showing again restarts the bounce from its first target.
        dialog->showInView(&stage.window);
        QCOMPARE(scaleOf(dialog->alertContentView()), 1.1);
        stage.time.advance(0.25);
        // Showing again 0.25 s in, mid-bounce, must still end exactly at the panel's own size.
        dialog->showInView(&stage.window);
        stage.time.advance(1);
        QCOMPARE(dialog->alertContentView()->transform(), QTransform());
        QCOMPARE(dialog->alertContentView()->frame().size(), size);

        dialog->dismiss();
        QVERIFY(!dialog->isShown());
        // Dismissing detaches the view from the overlay layer.
        QVERIFY(!dialog->view()->parentWidget());
        delete dialog;
    }

    void messageBringsItsOwnPanelToTheFront()
    {
        Stage stage;
        KXMallMessageController message;
        QCOMPARE(message.alertContentView()->cornerRadius(), 5.0);
        QCOMPARE(message.confirmButton()->cornerRadius(), 4.0);
        message.showInView(&stage.window);
        // A card hides the text panel and shows its fields. The link button carries the url in
        // both its normal and its selected state.
        message.showCard({{u"name"_s, u"黄金礼包"_s}, {u"key"_s, u"KV0012"_s}, {u"pass"_s, u"AB12"_s},
                          {u"tip"_s, u"游戏内领取"_s}, {u"url"_s, u"www.kavel.test/x"_s}, {u"canClick"_s, 1}});
        stage.time.advance(1);
        QVERIFY(message.exchangeView()->isVisible());
        QVERIFY(!message.alertContentView()->isVisible());
        QCOMPARE(message.exchangeTitle()->text(), u"黄金礼包"_s);
        QCOMPARE(message.exchangeKey()->text(), u"KV0012"_s);
        QCOMPARE(message.exchangePass()->text(), u"AB12"_s);
        QCOMPARE(message.exchangeWebTitle()->text(), u"游戏内领取"_s);
        QCOMPARE(message.exchangePushButton()->title(), u"www.kavel.test/x"_s);
        QCOMPARE(message.exchangePushButton()->title(kit::ControlState::Selected), u"www.kavel.test/x"_s);
        QVERIFY(!stage.snapshot(u"mall-card.png"_s).isEmpty());

        // The next message is not hidden behind the earlier card.
        message.dismiss();
        message.showInView(&stage.window);
        // The text panel must be visible and the last child, so it is drawn above the card view,
        // whose transform is back to identity.
        message.showMessage(u"<b>十分遗憾</b>"_s);
        stage.time.advance(1);
        QVERIFY(message.alertContentView()->isVisible());
        QVERIFY(!message.exchangeView()->isVisible());
        QCOMPARE(message.view()->children().last(), message.alertContentView());
        QCOMPARE(message.exchangeView()->transform(), QTransform());
    }

    void cardLinkOpensOnlyWhenItMay_data()
    {
        QTest::addColumn<QVariant>("canClick");
        QTest::addColumn<bool>("enabled");
        // canClick enables the link for 1, given as a number or as a string, and disables it for
        // 0, a missing key or a non-numeric string.
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("\"1\"") << QVariant(u"1"_s) << true;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("missing") << QVariant() << false;
        QTest::newRow("not a number") << QVariant(u"abc"_s) << false;
    }

    void cardLinkOpensOnlyWhenItMay()
    {
        QFETCH(QVariant, canClick);
        QFETCH(bool, enabled);
        KXMallMessageController message;
        QVariantMap card{{u"name"_s, u"礼包"_s}, {u"pass"_s, u"P"_s}, {u"url"_s, u"www.kavel.test"_s}};
        if (canClick.isValid())
            card.insert(u"canClick"_s, canClick);
        // showCard sets the button's state even though the pop-up is never shown.
        message.showCard(card);
        QCOMPARE(message.exchangePushButton()->isEnabled(), enabled);
    }
};

KAVEL_TEST(PopupsTest)
#include "tst_popups.moc"
