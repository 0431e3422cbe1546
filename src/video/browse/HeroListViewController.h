#pragma once

#include "kit/controls/Button.h"
#include "kit/lists/CollectionView.h"
#include "video/browse/EmbeddedListViewController.h"

#include <QPointer>

// The grid of the hero tab, embedded by HeroListRequestController, which owns the paging. A tile's
// picture button opens the tile's video list.
class HeroListViewController : public EmbeddedListViewController,
                               public kit::CollectionViewDataSource,
                               public kit::CollectionViewDelegate {
    Q_OBJECT
public:

    explicit HeroListViewController(QObject *parent = nullptr);
    ~HeroListViewController() override;

    kit::CollectionView *collectionView() const { return m_collectionView; }

    // A tile's picture button; its tag is the tile.
    void GoHero(kit::Button *sender);

    int numberOfItemsInSection(kit::CollectionView *collectionView, int section) override;
    kit::CollectionViewCell *cellForItemAtIndexPath(kit::CollectionView *collectionView,
                                                    const kit::IndexPath &indexPath) override;
    void didSelectItemAtIndexPath(kit::CollectionView *collectionView, const kit::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    kit::ScrollView *listView() const override { return m_collectionView; }
    void reloadList() override;

private:
    QPointer<kit::CollectionView> m_collectionView;
};
