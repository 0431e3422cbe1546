/*
 * Implements the shared paging. startPaging or a refresh sets m_page to 1; loadDataSource shows
 * the HUD, and requestPage asks for urlString + page + ".html", cancelling any pending request.
 * pageArrived hides the HUD and reports a finished pull. It then replaces the rows on page 1 or
 * appends them otherwise, advances m_page, lets the subclass read the rest through tookRows and
 * shows the rows. pageFailed keeps the page number and stops the list's load-more spinner.
 */
#include "video/browse/PagedTabViewController.h"

#include "common/KXCommon.h"
#include "kit/core/Guard.h"
#include "kit/overlays/Toast.h"

using namespace Qt::StringLiterals;

PagedTabViewController::PagedTabViewController(QObject *parent) : TabRootViewController(parent) {}

void PagedTabViewController::viewDidLoad()
{
    TabRootViewController::viewDidLoad();
    m_HUD = new kit::ProgressHUD(view());
    m_HUD->setLabelText(u"加载中"_s);
}

void PagedTabViewController::viewDidAppear(bool animated)
{
    TabRootViewController::viewDidAppear(animated);
    // The list is fitted to the bounds again on each appearance.
    fitList();
}

void PagedTabViewController::embedList(EmbeddedListViewController *list)
{
    m_list = list;
    // These handlers are what the list's pulls call; subclasses may replace them after embedding.
    list->refreshHandler = kit::guard(this, [this] { refreshFromFirstPage(); });
    list->loadMoreHandler = kit::guard(this, [this] { loadDataSource(); });
    kit::View *listView = list->view();
    listView->setFrame(view()->bounds());
    kit::setAutoresizingMask(listView, kit::FlexibleWidth | kit::FlexibleHeight);
    view()->addSubview(listView);
    addChildViewController(list);
}

void PagedTabViewController::fitList()
{
    if (m_list)
        m_list->view()->setFrame(view()->bounds());
}

void PagedTabViewController::showRows()
{
    if (!m_list)
        return;
    m_list->setDataArray(m_dataArray);
    m_list->reloadData();
}

void PagedTabViewController::startPaging()
{
    m_page = 1;
    loadDataSource();
}

void PagedTabViewController::refreshFromFirstPage()
{
    m_page = 1;
    isRefresh(refreshLoading);
    loadDataSource();
}

void PagedTabViewController::loadDataSource()
{
    if (m_HUD) {
        // The list is added after the HUD; without this the list would cover it.
        view()->bringSubviewToFront(m_HUD);
        m_HUD->show(true);
    }
    requestPage();
}

void PagedTabViewController::requestPage()
{
    m_pending.cancel();
    // A urlString ending in "list_" with page 3 asks for "list_3.html".
    const QString url = urlString() + QString::number(m_page) + u".html"_s;
    m_pending = KXCommon::sharedCommon().requestGETInViewController(
        this, url, [this](const kit::http::Response &, const QVariant &reply) { pageArrived(reply); },
        [this](const kit::http::Response &, const kit::http::Error &) { pageFailed(); });
}

void PagedTabViewController::pageArrived(const QVariant &reply)
{
    if (m_HUD)
        m_HUD->hide(true);
    // The success toast shows only for the first reply after a pull. The marker then becomes
    // refreshHandled, so later loads stay quiet until the next pull.
    if (m_isRefresh == refreshLoading) {
        kit::Toast::show(view(), u"刷新成功"_s, 2.0, kit::Toast::Position::Bottom);
        m_isRefresh = refreshHandled;
    }
    const QVariantList list = listOfReply(reply);
    // An empty list neither clears the rows nor advances the page, so a later load-more asks for
    // the same page again.
    if (list.isEmpty()) {
        kit::Toast::show(view(), u"到底了！"_s, 2.0, kit::Toast::Position::Bottom);
    } else {
        const bool firstPage = m_page == 1;
        if (firstPage)
            m_dataArray.clear();
        m_dataArray.append(list);
        // After page 1's rows are appended, m_page is 2 for the next load-more.
        ++m_page;
        tookRows(reply, firstPage);
    }
    showRows();
}

void PagedTabViewController::tookRows(const QVariant &reply, bool firstPage)
{
    Q_UNUSED(reply)
    Q_UNUSED(firstPage)
}

void PagedTabViewController::pageFailed()
{
    if (m_HUD)
        m_HUD->hide(true);
    // The page stays where it was; a spinner left running would keep load-more from asking again.
    if (m_list)
        m_list->stopLoadingMore();
    kit::Toast::show(view(), u"加载失败"_s, 1.0, kit::Toast::Position::Center);
}
