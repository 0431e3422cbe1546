#pragma once

#include "video/browse/SiteFixture.h"

#include "kit/core/Value.h"
#include "kit/screens/NavigationController.h"
#include "kit/store/ObjectCache.h"
#include "kit/text/TextField.h"
#include "kit/view/Animation.h"
#include "video/browse/HistoryViewController.h"
#include "video/browse/SearchDetallViewController.h"
#include "video/browse/SearchViewController.h"

#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace searchtest {

using namespace Qt::StringLiterals;

inline const QString kSearchPrefix = u"/api/search_key-"_s;
inline const QString kHotPath = u"/mobile/apps/search.php"_s;

// The search path of a keyword as the app sends it.
inline QString searchTarget(const QString &encodedKeyword, int page)
{
    return u"/api/search_key-%1_appver-i1.0_page-%2.html"_s.arg(encodedKeyword, QString::number(page));
}

// The titles of a block's keyword buttons, in reading order (the clear button left out).
inline QStringList keywordTitles(QWidget *block)
{
    QList<kit::Button *> buttons;
    if (block)
        for (kit::Button *button : block->findChildren<kit::Button *>(Qt::FindDirectChildrenOnly))
            if (button->title() != u"清空记录"_s)
                buttons << button;
    std::sort(buttons.begin(), buttons.end(), [](kit::Button *a, kit::Button *b) {
        return std::pair(a->frame().y(), a->frame().x()) < std::pair(b->frame().y(), b->frame().x());
    });
    QStringList titles;
    for (kit::Button *button : buttons)
        titles << button->title();
    return titles;
}

inline kit::Button *keywordButton(QWidget *block, const QString &title)
{
    if (block)
        for (kit::Button *button : block->findChildren<kit::Button *>(Qt::FindDirectChildrenOnly))
            if (button->title() == title)
                return button;
    return nullptr;
}

inline QStringList ids(const QVariantList &videos)
{
    QStringList out;
    for (const QVariant &video : videos)
        out << kit::describe(kit::valueAt(video, u"id"_s));
    return out;
}

inline QStringList storedKeywords()
{
    QStringList out;
    for (const QVariant &item : kit::listValue(kit::ObjectCache::shared().objectForKey(u"historyMark"_s)))
        out << item.toString();
    return out;
}

inline void storeKeywords(const QStringList &keywords)
{
    kit::ObjectCache::shared().setObject(QVariantList(keywords.begin(), keywords.end()), u"historyMark"_s);
}

// The home tab of the shell against the sample site, from which the bar opens the search and the
// history, as a user reaches them.
struct Stage : sitetest::HomeTab {
    // offerWallsOn: with the coin button and the floating get-coins view, which is in after 4 s.
    explicit Stage(const std::function<void(test::TestSite &)> &prepare = {}, bool offerWallsOn = false)
        : HomeTab(offerWallsOn, false, prepare)
    {
        settle();
        if (offerWallsOn)
            shell->time.advance(4);
    }

    kit::View *getCoinsView() const { return shell->tabs->getKavelCoinController()->view(); }

    kit::NavigationController *nav() const { return shell->wrapper(0); }
    kit::ViewController *top() const { return nav()->topViewController(); }

    void tap(QWidget *widget)
    {
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
        shell->time.advance(0);
    }

    // The search screen from the bar, its hot keywords in.
    SearchViewController *openSearch()
    {
        tap(home->buttonSearch());
        shell->time.advance(1);
        auto *search = qobject_cast<SearchViewController *>(top());
        if (search)
            waitForKeywords(search);
        return search;
    }

    void waitForKeywords(SearchViewController *search)
    {
        QTRY_VERIFY(!search->isLoadingKeywords());
        QTRY_VERIFY(!search->hotView()->frame().isEmpty() || kit::Toast::current(search->view()));
        // The HUD has faded; a failure's toast is still there.
        shell->time.advance(0.5);
    }

    HistoryViewController *openHistory()
    {
        tap(home->buttonMore());
        shell->time.advance(1);
        return qobject_cast<HistoryViewController *>(top());
    }

    // The results screen on top, once its request is answered and the push is over.
    SearchDetallViewController *results()
    {
        shell->time.advance(1);
        auto *screen = qobject_cast<SearchDetallViewController *>(top());
        if (screen)
            settleResults(screen);
        return screen;
    }

    void settleResults(SearchDetallViewController *screen)
    {
        QTRY_VERIFY(!screen->isLoading());
        shell->time.advance(1);
    }

    void type(kit::TextField *field, const QString &text)
    {
        field->becomeFirstResponder();
        field->setText(text);
    }

    void pressReturn(kit::TextField *field)
    {
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        shell->time.advance(0);
    }

    // The targets of the search requests, oldest first.
    QStringList searchTargets() const
    {
        QStringList targets;
        for (const test::SiteRequest &request : site.requests())
            if (request.target.startsWith(kSearchPrefix))
                targets << request.target;
        return targets;
    }
};

} // namespace searchtest
