/*
 * Tests kit::TextField and kit::TextView: change vetoes for user edits, edit signals, the
 * first-responder handling, the keyboard notifications posted as focus moves, return-key handling,
 * and cutting of huge texts before the editor lays them out. A KeyboardLog records the will-show,
 * will-hide and will-change-frame notifications in order, and a Screen gives a 320 × 568 root with
 * account and password fields. Tests drive the underlying QLineEdit or QPlainTextEdit with QTest
 * key events and check which notifications appear and in what order.
 */
#include "support/TestSupport.h"
#include "support/UiTestInput.h"

#include "kit/core/NotificationCenter.h"
#include "kit/text/Keyboard.h"
#include "kit/text/TextField.h"
#include "kit/text/TextView.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using kit::TextField;

namespace {

// Records the keyboard notifications in order.
class KeyboardLog : public QObject {
public:
    KeyboardLog()
    {
        // Observes the three keyboard notifications; the handler appends each name and its
        // userInfo.
        for (const QString &name : {kit::keyboard::willShowNotification(), kit::keyboard::willHideNotification(),
                                    kit::keyboard::willChangeFrameNotification()}) {
            kit::NotificationCenter::defaultCenter().addObserver(this, name, [this](const kit::Notification &note) {
                names << note.name;
                infos << note.userInfo;
            });
        }
    }
    // Returns the names logged since the last take and clears them; infos keep accumulating, so
    // infos.last() is the newest note.
    QStringList take()
    {
        QStringList taken = names;
        names.clear();
        return taken;
    }
    QStringList names;
    QList<QVariantMap> infos;
};

struct Screen {
    // Parent of both fields; resized before showing so keyboard frames follow its 320 × 568 size.
    QWidget root;
    TextField *account;
    TextField *password;
    Screen()
    {
        root.resize(320, 568);
        account = new TextField(QRectF(20, 100, 280, 40), &root);
        password = new TextField(QRectF(20, 150, 280, 40), &root);
        root.show();
    }
};

// The names the log must record, compared with take() results.
const QString willShow = u"UIKeyboardWillShowNotification"_s;
const QString willHide = u"UIKeyboardWillHideNotification"_s;
const QString willChange = u"UIKeyboardWillChangeFrameNotification"_s;

} // namespace

class TextFieldTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The register screen's rule: the password never gets longer than 32 characters.
    void vetoRefusesTheWholeChange()
    {
        Screen screen;
        TextField *field = screen.password;
        QList<std::tuple<QString, int, int, QString>> asked;
        field->setShouldChange([&](const QString &current, int position, int removed, const QString &inserted) {
            asked.append({current, position, removed, inserted});
            // A change is allowed only if the resulting length, current minus removed plus
            // inserted, is at most 8.
            return current.size() - removed + inserted.size() <= 8;
        });
        // Text set from code is not vetoed, so 9 characters are kept.
        field->setText(u"123456789"_s); // from code: not asked, kept as is
        QVERIFY(asked.isEmpty());
        QCOMPARE(field->text(), u"123456789"_s);

        field->setText(u"abcdef"_s);
        field->lineEdit()->setCursorPosition(6);
        // Typing two characters at the end brings the length to 8, still allowed.
        QTest::keyClicks(field->lineEdit(), u"gh"_s);
        QCOMPARE(field->text(), u"abcdefgh"_s);
        // A ninth character is refused; the veto was asked with the old text, the position 8,
        // nothing removed and the inserted text.
        QTest::keyClick(field->lineEdit(), Qt::Key_I);
        QCOMPARE(field->text(), u"abcdefgh"_s);
        QCOMPARE(asked.last(), std::make_tuple(u"abcdefgh"_s, 8, 0, u"i"_s));

        // A paste that would overflow is refused whole, not cut to fit.
        field->lineEdit()->setCursorPosition(3);
        // Inserting two at position 3 would make 10, so nothing is inserted at all.
        field->lineEdit()->insert(u"XY"_s);
        QCOMPARE(field->text(), u"abcdefgh"_s);

        field->lineEdit()->setCursorPosition(3);
        // Backspace at 3 removes the character at index 2, reported as position 2 with one
        // removed.
        QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(field->text(), u"abdefgh"_s);
        QCOMPARE(asked.last(), std::make_tuple(u"abcdefgh"_s, 2, 1, QString()));
    }

    void userEditsAreReportedAndCodeEditsAreNot()
    {
        Screen screen;
        QSignalSpy changed(screen.account, &TextField::editingChanged);
        // setText from code emits no editingChanged.
        screen.account->setText(u"abc"_s);
        QCOMPARE(changed.size(), 0);
        QTest::keyClicks(screen.account->lineEdit(), u"d"_s);
        QCOMPARE(changed.size(), 1);
        // One keystroke emits once, with the new text.
        QCOMPARE(changed.first().first().toString(), u"abcd"_s);
    }

    void keyboardShowsMovesBetweenFieldsAndHides()
    {
        Screen screen;
        KeyboardLog log;
        QSignalSpy accountBegan(screen.account, &TextField::editingDidBegin);
        QSignalSpy accountEnded(screen.account, &TextField::editingDidEnd);

        QVERIFY(screen.account->becomeFirstResponder());
        // The first focus posts a frame change and then a show.
        QCOMPARE(log.take(), (QStringList{willChange, willShow}));
        // The keyboard ends at the bottom of the 568-high root: 568 − 216 = 352.
        QCOMPARE(log.infos.last().value(u"UIKeyboardFrameEndUserInfoKey"_s).toRectF(), QRectF(0, 352, 320, 216));
        QCOMPARE(log.infos.last().value(u"UIKeyboardAnimationDurationUserInfoKey"_s).toDouble(), 0.25);
        QCOMPARE(accountBegan.size(), 1);
        QVERIFY(screen.account->isFirstResponder());
        QCOMPARE(kit::firstResponder(), screen.account);

        // Moving focus between fields posts only a frame change and ends editing in the previous
        // field.
        QVERIFY(screen.password->becomeFirstResponder());
        QCOMPARE(log.take(), QStringList{willChange});
        QCOMPARE(accountEnded.size(), 1);
        QVERIFY(!screen.account->isFirstResponder());

        // The user clicks back into the account field: a move again, not a hide and a show.
        uitest::click(screen.account->lineEdit(), {10, 10});
        QCOMPARE(log.take(), QStringList{willChange});
        QVERIFY(screen.account->isFirstResponder());

        // A touch on the background ends editing.
        QVERIFY(kit::endEditing(&screen.root));
        QCOMPARE(log.take(), (QStringList{willChange, willHide}));
        // Hiding moves the keyboard frame to y 568, just below the root.
        QCOMPARE(log.infos.last().value(u"UIKeyboardFrameEndUserInfoKey"_s).toRectF(), QRectF(0, 568, 320, 216));
        QCOMPARE(accountEnded.size(), 2);
        QVERIFY(!kit::firstResponder());
        // With nothing in focus a second call returns false and posts nothing.
        QVERIFY(!kit::endEditing(&screen.root));
        QVERIFY(log.take().isEmpty());
    }

    void didNotificationsFollowAfterTheAnimation()
    {
        test::VirtualTime time;
        Screen screen;
        QStringList did;
        QObject owner;
        kit::NotificationCenter::defaultCenter().addObserver(&owner, kit::keyboard::didShowNotification(),
                                                             [&](const kit::Notification &n) { did << n.name; });
        screen.account->becomeFirstResponder();
        QVERIFY(did.isEmpty());
        // The did-show note waits for the 0.25 s animation duration from the will-show info.
        time.advance(0.25);
        QCOMPARE(did, QStringList{u"UIKeyboardDidShowNotification"_s});
        // Resigning at the end keeps the keyboard state from carrying into the next test.
        screen.account->resignFirstResponder();
    }

    void fieldThatGoesAwayGivesTheKeyboardUp()
    {
        Screen screen;
        KeyboardLog log;
        screen.password->becomeFirstResponder();
        log.take();
        // Deleting the focused field gives the keyboard up like a resign.
        delete screen.password;
        QCOMPARE(log.take(), (QStringList{willChange, willHide}));
        QVERIFY(!kit::firstResponder());

        screen.account->becomeFirstResponder();
        log.take();
        // Hiding the focused field does the same.
        screen.account->hide();
        QCOMPARE(log.take(), (QStringList{willChange, willHide}));
    }

    void focusAskedBeforeShowingWaitsForTheShow()
    {
        QWidget root;
        root.resize(320, 568);
        auto *field = new TextField(QRectF(20, 100, 280, 40), &root);
        // Before the root is shown, becoming first responder returns false but the request is
        // kept.
        QVERIFY(!field->becomeFirstResponder());
        QVERIFY(!field->isFirstResponder());
        // Showing the root completes the waiting request.
        root.show();
        QVERIFY(field->isFirstResponder());
        field->resignFirstResponder();
    }

    // The login screen: return in the account field moves on, in the password field logs in.
    void returnKeyRunsTheActionAndMayMoveTheFocus()
    {
        Screen screen;
        KeyboardLog log;
        int logins = 0;
        // Both fields resign on return, but the account's handler immediately moves focus to the
        // password field.
        screen.account->setResignsFirstResponderOnReturn(true);
        screen.password->setResignsFirstResponderOnReturn(true);
        QObject::connect(screen.account, &TextField::returnPressed, &screen.root,
                         [&] { screen.password->becomeFirstResponder(); });
        QObject::connect(screen.password, &TextField::returnPressed, &screen.root, [&] { ++logins; });

        screen.account->becomeFirstResponder();
        log.take();
        QTest::keyClick(screen.account->lineEdit(), Qt::Key_Return);
        QVERIFY(screen.password->isFirstResponder());
        // Resigning and refocusing in the same return posts only a frame change, not a hide and a
        // show.
        QCOMPARE(log.take(), QStringList{willChange});

        QTest::keyClick(screen.password->lineEdit(), Qt::Key_Return);
        QCOMPARE(logins, 1);
        // The password return runs the login once and leaves nothing focused.
        QVERIFY(!kit::firstResponder());
        QCOMPARE(log.take(), (QStringList{willChange, willHide}));
    }

    void shouldReturnNoKeepsEverything()
    {
        Screen screen;
        int returns = 0;
        screen.account->setResignsFirstResponderOnReturn(true);
        // A shouldReturn that answers false stops both the returnPressed signal and the resign.
        screen.account->setShouldReturn([](TextField *) { return false; });
        QObject::connect(screen.account, &TextField::returnPressed, &screen.root, [&] { ++returns; });
        screen.account->becomeFirstResponder();
        QTest::keyClick(screen.account->lineEdit(), Qt::Key_Return);
        QCOMPARE(returns, 0);
        QVERIFY(screen.account->isFirstResponder());
        screen.account->resignFirstResponder();
    }

    void textViewSharesFocusAndVeto()
    {
        Screen screen;
        KeyboardLog log;
        auto *view = new kit::TextView(QRectF(20, 200, 280, 100), &screen.root);
        view->show();
        // Refuses any change whose inserted text contains a hash sign.
        view->setShouldChange([](const QString &, int, int, const QString &inserted) { return !inserted.contains(u'#'); });
        view->setText(u"line"_s);

        screen.account->becomeFirstResponder();
        log.take();
        // The text view takes focus from the field as another field would, with only a frame
        // change.
        QVERIFY(view->becomeFirstResponder());
        QCOMPARE(log.take(), QStringList{willChange});

        view->plainTextEdit()->moveCursor(QTextCursor::End);
        // The letter is accepted and the hash sign refused keystroke by keystroke.
        QTest::keyClicks(view->plainTextEdit(), u"s#"_s);
        QCOMPARE(view->text(), u"lines"_s);
        view->resignFirstResponder();
        QCOMPARE(log.take(), (QStringList{willChange, willHide}));
    }

    // A text from code (the site's, often) can be of any length and have nowhere to break; what
    // the editor lays out is bounded as every laid-out text.
    void hugeTextIsCutBeforeTheEditorLaysItOut_data()
    {
        QTest::addColumn<bool>("view");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // 1048576 characters with no break chance, cut to 5000 plus the ellipsis.
        const QString run = QString(1048576, u'A');
        // One character then 300000 surrogate pairs; 1 + 2499 × 2 = 4999 units, since the 2500th
        // pair would reach unit 5001 and is left out whole.
        const QString pairs = u"x"_s + u"😀"_s.repeated(300000);
        QTest::newRow("text view, a run without spaces") << true << run << QString(5000, u'A') + u"…"_s;
        QTest::newRow("text view, pairs of UTF-16 units") << true << pairs << u"x"_s + u"😀"_s.repeated(2499) + u"…"_s;
        QTest::newRow("text field, a run without spaces") << false << run << QString(5000, u'A') + u"…"_s;
        QTest::newRow("text field, pairs of UTF-16 units") << false << pairs << u"x"_s + u"😀"_s.repeated(2499) + u"…"_s;
        QTest::newRow("text view, a short text") << true << u"卡号 KV1"_s << u"卡号 KV1"_s;
    }

    void hugeTextIsCutBeforeTheEditorLaysItOut()
    {
        QFETCH(bool, view);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Screen screen;
        // Both editors are handled through the common TextInput interface.
        kit::TextInput *input = view ? static_cast<kit::TextInput *>(new kit::TextView(QRectF(54, 4, 226, 30), &screen.root))
                                     : new TextField(QRectF(54, 4, 226, 30), &screen.root);
        input->show();
        input->setText(text);
        // Setting alignment after the text must not bring back the uncut text.
        if (auto *textView = qobject_cast<kit::TextView *>(input))
            textView->setTextAlignment(Qt::AlignHCenter);
        QCOMPARE(input->text(), shown);
        if (auto *field = qobject_cast<TextField *>(input)) {
            // The placeholder is cut by the same rule.
            field->setPlaceholder(text);
            QCOMPARE(field->placeholder(), shown);
        }
    }
};

KAVEL_TEST(TextFieldTest)
#include "tst_textfield.moc"
