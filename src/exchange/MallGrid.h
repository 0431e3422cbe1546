#pragma once

#include "kit/controls/Button.h"
#include "kit/http/Client.h"
#include "kit/lists/CollectionView.h"
#include "kit/screens/ViewController.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

// The mall's grid of items, 30 to a page, as both mall copies show it: the page requests and how
// their replies are put in place, the banners of a failed or last page, the cells, the empty-list
// button and the bounce. The host keeps its own HUD, done flags and pull-to-refresh, and is told
// around each page request through the hooks.
class MallGrid : public QObject, public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
    Q_OBJECT
public:
    struct Hooks {
        // Right before a page request goes out.
        std::function<void()> willRequestPage;
        // After the reply (reply set) or the failure (reply null), once the list is in place and
        // the grid reloaded, before the empty-list button and the bounce are updated.
        std::function<void(int pageIndex, const QVariant *reply)> didFinishPage;
        // A cell's exchange button was tapped.
        std::function<void(kit::Button *sender)> exchange;
        // The section header, for a host that has one.
        std::function<kit::CollectionReusableView *(kit::CollectionView *, const kit::IndexPath &)> header;
        double headerHeight = 0;
    };

    // The grid and the button that covers it while it is empty; banners go over the screen's view.
    MallGrid(kit::ViewController *screen, kit::CollectionView *grid, kit::Button *emptyRefreshButton, Hooks hooks);
    ~MallGrid() override;

    QVariantList itemsArray() const { return m_itemsArray; }
    // The zero-based page; the reply's items take their place in the list.
    void requestItemsForPageIndex(int pageIndex);
    // The item shown by the cell of an exchange button, or nothing when the cell shows none.
    std::optional<QVariantMap> itemForExchangeButton(kit::Button *button) const;
    bool isLoading() const;

    int numberOfItemsInSection(kit::CollectionView *collectionView, int section) override;
    kit::CollectionViewCell *cellForItemAtIndexPath(kit::CollectionView *collectionView,
                                                    const kit::IndexPath &indexPath) override;
    kit::CollectionReusableView *viewForSupplementaryElementOfKind(kit::CollectionView *collectionView,
                                                                   const QString &kind,
                                                                   const kit::IndexPath &indexPath) override;
    std::optional<QSizeF> referenceSizeForHeaderInSection(kit::CollectionView *collectionView, int section) override;

private:
    void pageDidLoad(int pageIndex, const QVariant &reply);
    void pageDidFail(int pageIndex, const kit::http::Error &error);
    void finish(int pageIndex, const QVariant *reply);

    QPointer<kit::ViewController> m_screen;
    QPointer<kit::CollectionView> m_grid;
    QPointer<kit::Button> m_emptyRefreshButton;
    Hooks m_hooks;
    QVariantList m_itemsArray;
    kit::http::RequestGroup m_requests;
};
