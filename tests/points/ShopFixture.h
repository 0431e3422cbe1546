/*
 * Extends the points hub's stage with what the shop tests need: the mall's pop-up scenes, a
 * FakeLogin built whenever the login scene is asked for, and helpers that find a shown pop-up on
 * the window's overlay layer and read its message. The constructor and the destructor both reset
 * the kept login screens, so a test neither starts nor ends with one left over, and the destructor
 * also signs out. The tab, tapGift and giftRows helpers drive the hub as the base stage does,
 * advancing virtual time around each wait so taps and animations finish before a check.
 */
#pragma once

#include "PointsFixture.h"
#include "mall/MallFixture.h"

#include "mall/MallScenes.h"
#include "points/HubGiftPage.h"
#include "points/HubMallPage.h"
#include "points/SecondTableViewCell.h"

namespace pointstest {

using malltest::FakeLogin;
using malltest::pagePath;
using malltest::pageReply;
using malltest::signIn;
using malltest::signOut;

inline const QString kScript = u"/mobile/apps/jifen.php"_s;

// The hub's stage with the mall's pop-ups and a login screen the test leaves or passes.
struct ShopStage : Stage {
    ShopStage()
    {
        registerMallScenes();
        // Any login the hub or the mall opens is built as a FakeLogin, which the test then makes
        // leave or succeed.
        kit::Storyboard::registerScene(u"LoginViewController"_s,
                                       [](const kit::Storyboard &) -> kit::ViewController * { return new FakeLogin; });
        MallExchange::resetKeptLoginScreens();
    }

    ~ShopStage()
    {
        MallExchange::resetKeptLoginScreens();
        signOut();
    }

    // Chooses the hub's tab and waits for what it asked.
    void tab(int tag)
    {
        hub->JFQ_newButtons().at(tag - JFQ_FourViewController::tasksTabTag)->fireTouchUpInside();
        QVERIFY(settle());
        time.advance(1);
    }

    template <class Popup>
    Popup *shownPopup() const
    {
        // Walks the overlay layer's children in order and returns the first one whose view
        // controller is of type Popup and is shown. It returns nullptr when none is, so a caller
        // can check that no pop-up of that type is up.
        for (QObject *child : window.overlayLayer()->children()) {
            auto *popup = qobject_cast<Popup *>(kit::ViewController::forView(qobject_cast<QWidget *>(child)));
            if (popup && popup->isShown())
                return popup;
        }
        return nullptr;
    }

    QString messageText() const
    {
        auto *message = shownPopup<KXMallMessageController>();
        // Gives an empty string when no message pop-up is shown; otherwise it gives the label's
        // markup reduced to plain text.
        return message ? kit::markupPlainText(message->messageLabel()->text()) : QString();
    }

    QString snapshot(const QString &name)
    {
        // Writes the window's image next to the test binary and returns that path. It returns an
        // empty string when writing fails, so callers can check that the result is not empty.
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        return window.snapshot(path) ? path : QString();
    }

    // Expands (or collapses) a gift row as a tap on it does.
    void tapGift(HubGiftPage *page, int row)
    {
        page->didSelectRowAtIndexPath(page->thirdTableView(), {0, row});
        time.advance(0.5);
        QVERIFY(QTest::qWaitFor([page] { return !page->isLoading(); }, 5000));
        time.advance(0.5);
    }

    // Name, validity and what the expanded part shows of each gift row on screen.
    static QStringList giftRows(HubGiftPage *page)
    {
        QStringList rows;
        kit::TableView *table = page->thirdTableView();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            table->scrollToRowAtIndexPath({0, row}, kit::TableView::ScrollPosition::None, false);
            auto *cell = qobject_cast<SecondTableViewCell *>(table->cellForRowAtIndexPath({0, row}));
            if (!cell)
                continue;
            QString detail;
            if (row == page->selectIndex())
                detail = cell->successLabel() && cell->successLabel()->isVisibleTo(cell)
                             ? cell->successLabel()->text()
                             : cell->accountTextView()->text() + u'/' + cell->passTextView()->text();
            rows << (cell->giftNameLabel()->text() + u' ' + detail).trimmed();
        }
        return rows;
    }
};

} // namespace pointstest
