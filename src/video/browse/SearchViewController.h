#pragma once

#include "kit/controls/Button.h"
#include "kit/core/NotificationCenter.h"
#include "kit/http/Client.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/text/TextField.h"
#include "kit/view/View.h"
#include "shell/UserNavViewController.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

// The search screen: a search box, the user's last keywords (newest first, with a button that
// clears them) and the site's hot keywords. A search opens the results screen over it. Every query
// the results screen runs comes back here through "addSearchHistory" and lands in the keyword
// history, also while the results screen covers this one.
class SearchViewController : public UserNavViewController {
    Q_OBJECT
public:
    static constexpr int maximumHotKeywords = 10;
    static constexpr double blockWidth = 320;
    static constexpr double hotBlockHeight = 205;
    static constexpr double blockTop = 40;

    // The configured "kwURL" with the app version, percent-decoded as a whole; empty when it does
    // not decode (the request then fails like any other).
    static QString hotKeywordsURL();
    // The "key" of each element, in order, the first ten; elements without one are skipped.
    static QStringList hotKeywordsOf(const QVariant &reply);

    explicit SearchViewController(QObject *parent = nullptr);

    // Null until the view has loaded; historyView is null while the history is empty.
    kit::TextField *SearchContent() const { return m_searchContent; }
    kit::Button *SearchButton() const { return m_searchButton; }
    kit::View *historyView() const { return m_historyView; }
    kit::View *hotView() const { return m_hotView; }
    kit::ProgressHUD *HUD() const { return m_HUD; }
    QStringList markArray() const { return m_markArray; }
    bool isNotification() const { return m_isNotification; }
    bool isLoadingKeywords() const { return m_keywordRequest.isActive(); }

    void getKeyWord();
    // Opens the results for the box's text (unless the query came from the results screen) and
    // records the keyword.
    void reloadHistoryView(const QString &text);
    void historyPointChoose(kit::Button *sender);
    // An empty hot keyword opens nothing.
    void HotPointChoose(kit::Button *sender);
    void ClearAll(kit::Button *sender);
    void GoSearch(kit::Button *sender);
    bool textFieldShouldReturn(kit::TextField *textField);
    // Shows the floating get-coins view again and goes back.
    void goBackNav(kit::Button *sender) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void buildHistoryView();
    void buildHotView(const QStringList &keywords);
    kit::Button *addKeywordButton(kit::View *block, int index, const QString &keyword);
    void moveHotView(const QRectF &frame);
    void openResults();
    // The keyword button's title into the box, then its search.
    void searchForKeywordOf(kit::Button *button);

    QPointer<kit::TextField> m_searchContent;
    QPointer<kit::Button> m_searchButton;
    QPointer<kit::View> m_historyView;
    QPointer<kit::View> m_hotView;
    QPointer<kit::ProgressHUD> m_HUD;
    QStringList m_markArray;
    bool m_isNotification = false;
    kit::ObserverToken m_searchHistoryID;
    kit::http::RequestHandle m_keywordRequest;
};
