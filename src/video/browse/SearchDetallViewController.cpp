/*
 * Runs a keyword search against the site page by page and shows the hits in an embedded video
 * grid, under a hit-count line and a search row for searching again. viewDidLoad builds the views
 * once, and each viewWillAppear calls getDataDetall with the opening keyword. getDataDetall clears
 * the result area, posts the keyword for the history screen, shows the HUD, fixes the URL prefix
 * and resets to page 1 before calling loadDataSource. loadDataSource cancels any request still
 * pending and asks for m_page; pageArrived adds the videos and moves the page on, while pageFailed
 * leaves it. The grid's load-more handler calls loadDataSource again, so m_page, m_urlString and
 * m_pending are the state its calls share.
 */
#include "video/browse/SearchDetallViewController.h"

#include "common/KXCommon.h"
#include "kit/core/Clock.h"
#include "kit/core/Guard.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Settings.h"
#include "kit/core/Value.h"
#include "kit/http/UrlEncoding.h"
#include "kit/overlays/Toast.h"
#include "kit/screens/DrawerController.h"
#include "kit/screens/NavigationController.h"
#include "kit/text/Keyboard.h"
#include "kit/view/Fonts.h"
#include "video/browse/EmbeddedVideoGrid.h"
#include "video/browse/HomeFeedPage.h"
#include "video/browse/KeywordHistory.h"
#include "video/browse/SearchBox.h"
#include "video/browse/VideoListViewController.h"

using namespace Qt::StringLiterals;

namespace {

// Height of the hit-count line that sits between the search row and the result area.
constexpr double kNumberTitleHeight = 22;

} // namespace

QString SearchDetallViewController::searchURLString(const QString &keyword)
{
    // Built once per query and kept in m_urlString; loadDataSource appends only the page number
    // and ".html", so page 3 of a query ends in "_page-3.html".
    return kit::Settings::instance().host(kit::Settings::HostRole::MainWeb) + u"/api/search_key-"_s
           + kit::http::encodeFull(keyword) + u"_appver-"_s + kit::http::escapePlain(KXCommon::appVersionText())
           + u"_page-"_s;
}

QString SearchDetallViewController::numberTitleText(const QVariant &total)
{
    // A map or a list under "total" reads like a missing one; for example, 42 gives "共搜索到42个作品"
    // and null gives "共搜索到0个作品".
    const bool readable = !kit::isNull(total) && !kit::isMap(total) && !kit::isList(total);
    return u"共搜索到%1个作品"_s.arg(readable ? kit::stringValue(total) : u"0"_s);
}

SearchDetallViewController::SearchDetallViewController(QObject *parent) : UserNavViewController(parent) {}

void SearchDetallViewController::viewDidLoad()
{
    UserNavViewController::viewDidLoad();
    setNavLeftModel(0);

    kit::View *root = view();
    // SearchBox::build only places the row; this screen wires the button and the return key itself
    // below.
    const SearchBox::Row row = SearchBox::build(root);
    m_searchText = row.field;
    m_searchButton = row.button;
    m_searchButton->addTarget(this, &SearchDetallViewController::GoSearch);
    m_searchText->setShouldReturn([this](kit::TextField *field) { return textFieldShouldReturn(field); });
    m_searchText->setBackgroundColor(Qt::transparent);
    // The box starts with the opening keyword; searching again changes the results but never
    // m_searchForText.
    m_searchText->setText(m_searchForText);

    const double width = root->bounds().width();
    // Placed directly under the search row, 12 points in from each side, stretching with the
    // view's width.
    m_numberTitle = new kit::Label(QRectF(12, SearchBox::rowHeight, width - 24, kNumberTitleHeight), root);
    m_numberTitle->setFont(kit::systemFont(13));
    m_numberTitle->setTextColor(QColor(0x88, 0x88, 0x88));
    kit::setAutoresizingMask(m_numberTitle, kit::FlexibleWidth);

    // The result area starts 2 points below the hit-count line and takes the rest of the height;
    // viewWillAppear copies its frame to the grid.
    const double top = SearchBox::rowHeight + kNumberTitleHeight + 2;
    m_detallView = new kit::View(QRectF(0, top, width, root->bounds().height() - top), root);
    kit::setAutoresizingMask(m_detallView, kit::FlexibleWidth | kit::FlexibleHeight);

    m_dataArray.clear();
    m_page = 1;

    // With pull-to-refresh off, load-more is the only way the grid asks for more; its handler
    // continues the current query at m_page.
    m_videoListController = embedVideoGrid(this, [](VideoListViewController *grid) { grid->disablePullRefresh = true; });
    m_videoListController->loadMoreHandler = kit::guard(this, [this] { loadDataSource(); });

    m_HUD = new kit::ProgressHUD(root);
    m_HUD->setLabelText(u"加载中"_s);
}

void SearchDetallViewController::viewWillAppear(bool animated)
{
    UserNavViewController::viewWillAppear(animated);
    setNavTitle(u"搜索结果"_s);
    // Each appearance runs the opening keyword again from page 1, so a query typed in the box
    // gives way to it on return.
    getDataDetall(m_searchForText);
    if (m_videoListController && m_detallView)
        m_videoListController->view()->setFrame(m_detallView->frame());
}

void SearchDetallViewController::viewDidAppear(bool animated)
{
    UserNavViewController::viewDidAppear(animated);
    if (kit::DrawerController *drawer = drawerController())
        drawer->setLeftDrawerViewController(nullptr);
}

void SearchDetallViewController::viewWillDisappear(bool animated)
{
    UserNavViewController::viewWillDisappear(animated);
    // m_isPop is set only by goBackNav, so this hides the title only when leaving by the back
    // button; viewDidDisappear hides it in every case.
    if (m_isPop)
        isNavTitleHidden(true);
}

void SearchDetallViewController::viewDidDisappear(bool animated)
{
    UserNavViewController::viewDidDisappear(animated);
    isNavTitleHidden(true);
}

void SearchDetallViewController::getDataDetall(const QString &text)
{
    // Direct children of the result area are deleted before a new query starts.
    if (m_detallView)
        qDeleteAll(m_detallView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // Posting here reaches the history screen's observer for every query: the opening one on each
    // appearance and each search typed in the box.
    kit::NotificationCenter::defaultCenter().post(QString::fromLatin1(KeywordHistory::addSearchHistoryNotification),
                                                  this,
                                                  {{QString::fromLatin1(KeywordHistory::searchTextKey), text}});
    if (m_HUD) {
        // One HUD for every query: a query started over another takes it over.
        view()->bringSubviewToFront(m_HUD);
        m_HUD->show(true);
    }
    m_urlString = searchURLString(text);
    // The prefix is set before the page is reset, so the loadDataSource call below asks for page 1
    // of the new query.
    m_page = 1;
    loadDataSource();
}

void SearchDetallViewController::loadDataSource()
{
    // Cancelled first, so only the newest request's callbacks reach pageArrived or pageFailed.
    m_pending.cancel();
    const QString url = m_urlString + QString::number(m_page) + u".html"_s;
    m_pending = KXCommon::sharedCommon().requestGETInViewController(
        this, url, [this](const kit::http::Response &, const QVariant &reply) { pageArrived(reply); },
        [this](const kit::http::Response &, const kit::http::Error &) { pageFailed(); });
}

void SearchDetallViewController::pageArrived(const QVariant &reply)
{
    if (m_HUD)
        m_HUD->hide(true);
    if (m_numberTitle)
        m_numberTitle->setText(numberTitleText(kit::valueAt(reply, u"total"_s)));
    const QVariantList videos = HomeFeedPage::dictionaries(kit::valueAt(reply, u"data"_s));
    // An empty page shows a toast and leaves m_page and m_dataArray as they are, so the next
    // load-more asks for the same page.
    if (videos.isEmpty()) {
        kit::Toast::show(view(), u"到底了！"_s);
    } else {
        // Page 1 replaces the earlier results and later pages are appended; m_page moves on only
        // after a page that brought videos.
        if (m_page == 1)
            m_dataArray.clear();
        m_dataArray.append(videos);
        ++m_page;
    }
    if (m_videoListController) {
        m_videoListController->setDataArray(m_dataArray);
        m_videoListController->reloadData();
    }
}

void SearchDetallViewController::pageFailed()
{
    if (m_HUD)
        m_HUD->hide(true);
    // The page stays where it was; a spinner left running would keep load-more from asking again.
    if (m_videoListController)
        m_videoListController->stopLoadingMore();
    // Shown for 1 s in the centre of the screen.
    kit::Toast::show(view(), u"加载失败"_s, 1.0, kit::Toast::Position::Center);
}

void SearchDetallViewController::searchAgain(const QString &text)
{
    getDataDetall(text);
    // Editing ends after the query is started.
    kit::endEditing(view());
}

void SearchDetallViewController::GoSearch(kit::Button *sender)
{
    Q_UNUSED(sender)
    const QString text = m_searchText ? m_searchText->text() : QString();
    // With an empty box, buttonMaySearch ends editing and shows its message, and nothing is
    // searched.
    if (SearchBox::buttonMaySearch(view(), text))
        searchAgain(text);
}

bool SearchDetallViewController::textFieldShouldReturn(kit::TextField *textField)
{
    const QString text = textField ? textField->text() : QString();
    if (SearchBox::returnMaySearch(text))
        searchAgain(text);
    // Returns true whether or not a search was started.
    return true;
}

void SearchDetallViewController::goBackNav(kit::Button *sender)
{
    Q_UNUSED(sender)
    m_isPop = true;
    if (kit::NavigationController *nav = navigationController())
        nav->popViewController(true);
}
