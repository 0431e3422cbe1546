#pragma once

#include "kit/controls/Button.h"
#include "kit/http/Client.h"
#include "kit/overlays/ProgressHUD.h"
#include "kit/text/Label.h"
#include "kit/text/TextField.h"
#include "kit/view/View.h"
#include "shell/Scenes.h"
#include "shell/UserNavViewController.h"
#include "video/browse/VideoListViewController.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The search results: the site's search pages for a keyword in the video grid, paged on with
// load-more, under the number of hits, and a box to search again in place. Each query it runs is
// posted as "addSearchHistory" for the search screen to record. Every appearance runs the query it
// was opened with again from page 1 (returning from a video included).
//
// Only the newest request counts: a query or load-more started while another is on its way
// cancels it, so an older query's late reply never lands in the newer one's results.
//
// The opener hands it the query (SearchResultsArguments).
class SearchDetallViewController : public UserNavViewController {
    Q_OBJECT
public:

    // ".../api/search_key-<keyword>_appver-i<version>_page-" on the main web host, the keyword one
    // component in the full encoding, so that none can add a path, a query or a fragment. The page
    // number and ".html" complete it.
    static QString searchURLString(const QString &keyword);
    // "共搜索到<total>个作品"; a missing total, or one that is no number or text, reads 0.
    static QString numberTitleText(const QVariant &total);

    explicit SearchDetallViewController(QObject *parent = nullptr);

    void setArguments(const SearchResultsArguments &arguments) { m_searchForText = arguments.searchForText; }
    QString searchForText() const { return m_searchForText; }
    void setSearchForText(const QString &text) { m_searchForText = text; }

    // Null until the view has loaded.
    kit::TextField *SearchText() const { return m_searchText; }
    kit::Button *SearchButton() const { return m_searchButton; }
    kit::Label *NumberTitle() const { return m_numberTitle; }
    kit::View *DetallView() const { return m_detallView; }
    VideoListViewController *videoListController() const { return m_videoListController; }
    kit::ProgressHUD *HUD() const { return m_HUD; }

    QVariantList dataArray() const { return m_dataArray; }
    int page() const { return m_page; }
    QString urlString() const { return m_urlString; }
    bool isPop() const { return m_isPop; }
    bool isLoading() const { return m_pending.isActive(); }

    // A new query from page 1: posted to the history, with the HUD.
    void getDataDetall(const QString &text);
    // Asks for page `page` of the current query.
    void loadDataSource();
    // Search again in place with the box's text (searchForText stays).
    void GoSearch(kit::Button *sender);
    bool textFieldShouldReturn(kit::TextField *textField);
    void goBackNav(kit::Button *sender) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void pageArrived(const QVariant &reply);
    void pageFailed();
    void searchAgain(const QString &text);

    QString m_searchForText;
    QPointer<kit::TextField> m_searchText;
    QPointer<kit::Button> m_searchButton;
    QPointer<kit::Label> m_numberTitle;
    QPointer<kit::View> m_detallView;
    QPointer<VideoListViewController> m_videoListController;
    QPointer<kit::ProgressHUD> m_HUD;

    QVariantList m_dataArray;
    int m_page = 1;
    QString m_urlString;
    bool m_isPop = false;
    kit::http::RequestHandle m_pending;
};
